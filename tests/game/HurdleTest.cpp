// A hurdle stops a racer only the first time it is touched.
#include <gtest/gtest.h>

#include "engine/app/FrameDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/racer/HurdleController.h"

using engine::Vec3;
using game::HurdleController;

namespace {

// A hurdle of three boxes and a runner reduced to one sphere, moved by real physics steps. The bar
// lies across the runner's path at z = 0.
struct HurdleWorld : ::testing::Test {
    engine::World world{3};
    engine::FrameDriver driver{world};
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(world);
    HurdleController* hurdle = nullptr;
    engine::GameObject* runner = nullptr;
    engine::RigidBody* body = nullptr;
    engine::SphereCollider* chest = nullptr;

    void SetUp() override {
        // Without gravity the runner stays at the bar's height and keeps its speed until something
        // touches it.
        physics.setGravity(Vec3(0.0f));
        engine::GameObject* h = world.createObject("Hurdle");
        auto box = [&](Vec3 centre, Vec3 size) {
            auto* b = h->addComponent<engine::BoxCollider>();
            b->center = centre;
            b->size = size;
            return b;
        };
        // The controller and its three colliders sit on one object. It must be given all three,
        // since a touch on one of them switches off the whole hurdle for that collider.
        hurdle = h->addComponent<HurdleController>();
        hurdle->barCollider = box(Vec3(0.0f, 1.6f, 0.0f), Vec3(2.4f, 0.15f, 0.05f));
        hurdle->stickCollider_right = box(Vec3(1.15f, 0.8f, 0.0f), Vec3(0.08f, 1.6f, 0.08f));
        hurdle->stickCollider_left = box(Vec3(-1.15f, 0.8f, 0.0f), Vec3(0.08f, 1.6f, 0.08f));

        runner = world.createObject("Runner");
        runner->setTag("Player");
        body = runner->addComponent<engine::RigidBody>();
        body->mass = 1.0f;
        // Keeps the hit from turning into spin, so forward speed alone tells what the bar did.
        body->freezeRotation = true;
        chest = runner->addComponent<engine::SphereCollider>();
        chest->radius = 0.2f;
    }

    /// Sends the runner at the bar from 3 units before it; returns its forward speed once
    /// it is 2 units past the bar's plane or after 2 s.
    float runAtTheBar() {
        // Position and velocity are both set anew, so a second run starts just like the first.
        body->movePosition(Vec3(0.0f, 1.6f, -3.0f));
        body->setVelocity(Vec3(0.0f, 0.0f, 10.0f));
        // At speed 10 the 5 units take about half a second. The limit of 120 frames ends the run
        // of a runner who was stopped.
        driver.runUntil([&] { return runner->transform().position().z > 2.0f; }, 120);
        return body->velocity().z;
    }
};

}  // namespace

TEST_F(HurdleWorld, TheFirstTouchStopsTheRunnerTheSecondHasNoEffect) {
    const float first = runAtTheBar();
    EXPECT_LT(runner->transform().position().z, 0.0f) << "the first touch stops the runner at the bar";
    EXPECT_LT(first, 1.0f);
    // The runner hit the bar, yet the posts are ignored for it too; otherwise they could still
    // catch it on a later pass.
    for (engine::Collider* own : {hurdle->barCollider, hurdle->stickCollider_right, hurdle->stickCollider_left})
        EXPECT_TRUE(physics.isIgnored(own, chest));

    const float second = runAtTheBar();
    EXPECT_GT(runner->transform().position().z, 2.0f);
    EXPECT_NEAR(second, 10.0f, 1e-3f) << "the second run passes through untouched";
}

TEST_F(HurdleWorld, OnlyExactlyGroundIsLeftColliding) {
    struct Case {
        const char* tag;
        bool ignored;
    };
    // The hurdle wants the exact tag "Ground", so even "Ground Track" is ignored after a touch.
    const Case cases[] = {{"Ground", false}, {"Ground Track", true}, {"ground", true}, {"Bot", true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new object for each case, so a pair ignored in an earlier case cannot affect this one.
        engine::GameObject* o = world.createObject("Other");
        auto* other = o->addComponent<engine::BoxCollider>();
        engine::Collision contact;
        contact.tag = c.tag;
        contact.collider = other;
        contact.gameObject = o;
        contact.thisCollider = hurdle->barCollider;
        // Called directly, without a physics step, so the outcome depends on the contact's tag and
        // colliders alone.
        hurdle->onCollisionEnter(contact);
        EXPECT_EQ(physics.isIgnored(hurdle->barCollider, other), c.ignored);
        EXPECT_EQ(physics.isIgnored(hurdle->stickCollider_left, other), c.ignored);
        EXPECT_FALSE(physics.isIgnored(hurdle->barCollider, chest)) << "other colliders still hit the hurdle";
    }
}
