/*
 * Runs bodies through physics steps and compares their motion with values worked out from the step
 * length, mass and forces. Most tests call steps(), which drives the physics world directly; the
 * copy and repeatability tests go through a FrameDriver instead. The transform is the shared
 * meeting point: code writes to it to move a body, and a step writes the simulated pose back.
 * Forces and transform edits are therefore made before the step that should see them. The later
 * tests cover sleeping bodies, which have to wake when code or a real contact reaches them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "PhysicsTestScene.h"
#include "engine/app/FrameDriver.h"

using namespace engine;
using namespace physics_test;

namespace {

// Step length used in the expected values. It has to equal the length of one physicsStep, or the
// hand-computed speeds and distances no longer hold.
constexpr float DT = 0.01f;

/// A free body (no gravity, no ground) with one box, for force and drag cases.
struct FreeBody {
    World world;
    // Relies on world being declared above it: members initialise in that order, and the object is
    // created from the world.
    GameObject* obj = world.createObject("Body");
    RigidBody* rb = nullptr;
    FreeBody(float mass, float drag = 0.0f) {
        rb = obj->addComponent<RigidBody>();
        obj->addComponent<BoxCollider>();
        rb->mass = mass;
        rb->drag = drag;
        rb->useGravity = false;
    }
};

}  // namespace

TEST(RigidBody, FallsUnderGravityAndComesToRestOnThePlane) {
    World world;
    PlaneCollider* ground = makeGround(world);
    GameObject* ball = world.createObject("Ball");
    ball->transform().setPosition(Vec3(1.0f, 5.0f, 2.0f));
    auto* rb = ball->addComponent<RigidBody>();
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    auto* log = ball->addComponent<ContactLog>();

    // Semi-implicit Euler: after n steps the drop is g dt^2 n (n + 1) / 2.
    steps(world, 50);
    // After 50 steps the drop is 9.81 * 0.0001 * 1275, about 1.25, so the ball is near y = 3.75
    // and still well clear of the ground. That is why no contact may have been recorded yet.
    EXPECT_NEAR(ball->transform().position().y, 5.0f - 9.81f * DT * DT * 50 * 51 / 2, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * DT * 50, 1e-4f);
    EXPECT_TRUE(log->records.empty());

    // The 4.5 units down to the surface take a little under 100 steps in all; the rest is time to
    // settle. One enter and no exit mean that the contact stayed unbroken after landing.
    steps(world, 250);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(ball->transform().position().x, 1.0f, 1e-5f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    ASSERT_EQ(log->of("enter").size(), 1u);
    EXPECT_EQ(log->of("enter")[0].other, ground);
    EXPECT_EQ(log->of("enter")[0].tag, "Ground Track");
    EXPECT_TRUE(log->of("exit").empty());
    EXPECT_GT(log->of("enter")[0].normal.y, 0.99f) << "normal points from the ground to the ball";
}

TEST(RigidBody, ABallMeetsAPlaneOfAnyPlaceAndFacing) {
    // A plane's bounds are kept to just above its surface; each facing must still catch a
    // ball pushed onto it, which then rests a radius off the surface, touching it.
    struct Case {
        const char* what;
        Vec3 planeAt;
        Vec3 planeEuler;  // degrees; the plane's normal is its up axis
        Vec3 ballAt;
        Vec3 push;  // the ball's acceleration, world units/s² (gravity off)
    };
    const Case cases[] = {
        {"a raised floor", Vec3(0.0f, 3.0f, 0.0f), Vec3(0.0f), Vec3(0.0f, 6.0f, 0.0f), Vec3(0.0f, -9.81f, 0.0f)},
        {"a ceiling", Vec3(0.0f, 6.0f, 0.0f), Vec3(180.0f, 0.0f, 0.0f), Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, 9.81f, 0.0f)},
        {"a wall facing +x", Vec3(-2.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f), Vec3(3.0f, 0.0f, 0.0f), Vec3(-9.81f, 0.0f, 0.0f)},
        {"a wall facing -z", Vec3(0.0f, 0.0f, 4.0f), Vec3(-90.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 9.81f)},
        {"a slope", Vec3(0.0f), Vec3(0.0f, 0.0f, 30.0f), Vec3(0.0f, 4.0f, 0.0f), Vec3(0.0f, -9.81f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        GameObject* g = world.createObject("Plane");
        g->transform().setPosition(c.planeAt);
        g->transform().setEulerAngles(c.planeEuler);
        auto* plane = g->addComponent<PlaneCollider>();
        GameObject* ball = world.createObject("Ball");
        ball->transform().setPosition(c.ballAt);
        auto* rb = ball->addComponent<RigidBody>();
        rb->useGravity = false;
        ball->addComponent<SphereCollider>()->radius = 0.5f;
        auto* log = ball->addComponent<ContactLog>();
        const Vec3 normal = g->transform().up();
        // Measures height along the plane's own normal, so one formula serves every facing. For
        // the ceiling the normal is -y and (2 - 6) * -1 = 4; for the slope it is about 3.46.
        // Without this check a wrongly turned plane could make a case meaningless.
        ASSERT_GT(glm::dot(c.ballAt - c.planeAt, normal), 1.0f) << "the ball starts in front of the plane";
        for (int i = 0; i < 300; ++i) {
            // Added anew before every step because a continuous force lasts for one step.
            // Multiplying by the mass turns the listed acceleration into a force.
            rb->addForce(c.push * rb->mass, ForceMode::Force);
            steps(world, 1);
        }
        // Compares the distance from the surface and not the position, since on the slope the ball
        // is free to slide along it. The expected 0.5 is the ball's radius.
        EXPECT_NEAR(glm::dot(ball->transform().position() - c.planeAt, normal), 0.5f, 0.02f);
        ASSERT_FALSE(log->of("enter").empty());
        EXPECT_EQ(log->of("enter")[0].other, plane);
    }
}

TEST(RigidBody, MoreRestingPairsThanBulletKeepsReadyAllLandAndReport) {
    // More ball–ground pairs than the simulation's pools hold: the rest are made one by one.
    constexpr int SIDE = 24;  // 576 balls
    World world;
    PlaneCollider* ground = makeGround(world);
    std::vector<GameObject*> balls;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < SIDE * SIDE; ++i) {
        GameObject* ball = world.createObject("Ball");
        // Lays the balls out in rows of 24, two units apart: ball 25 is at x = 2, z = 2. With
        // radius 0.5 neighbours keep a gap of 1, so the ground is the one thing they touch. The
        // drop from 0.8 to 0.5 takes about 25 of the 120 steps.
        ball->transform().setPosition(Vec3(float(i % SIDE) * 2.0f, 0.8f, float(i / SIDE) * 2.0f));
        ball->addComponent<RigidBody>();
        ball->addComponent<SphereCollider>()->radius = 0.5f;
        balls.push_back(ball);
        logs.push_back(ball->addComponent<ContactLog>());
    }
    steps(world, 120);
    for (size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(balls[i]->transform().position().y, 0.5f, 0.01f);
        ASSERT_EQ(logs[i]->of("enter").size(), 1u);
        EXPECT_EQ(logs[i]->of("enter")[0].other, ground);
    }
}

TEST(RigidBody, GravityCanBeChangedAndSwitchedOffPerBody) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    EXPECT_EQ(physics.gravity(), Vec3(0.0f, -9.81f, 0.0f));
    physics.setGravity(Vec3(0.0f, -20.0f, 0.0f));
    GameObject* a = world.createObject("A");
    auto* ra = a->addComponent<RigidBody>();
    GameObject* b = world.createObject("B");
    auto* rbb = b->addComponent<RigidBody>();
    rbb->useGravity = false;
    // Ten steps of 0.01 at 20 units/s² give a speed of 2. The two bodies share a position but have
    // no colliders, so they do not disturb each other, and the one without gravity can be compared
    // exactly.
    steps(world, 10);
    EXPECT_NEAR(ra->velocity().y, -2.0f, 1e-5f);
    EXPECT_EQ(rbb->velocity(), Vec3(0.0f));
    EXPECT_EQ(b->transform().position(), Vec3(0.0f));
}

struct ForceCase {
    ForceMode mode;
    Vec3 dvAfterOneStep;  ///< for f = (4, 0, -2) on mass 2
};

class RigidBodyForceModes : public ::testing::TestWithParam<ForceCase> {};

// One table row per mode, differing in whether mass and step length count. For x = 4 on mass 2:
// Force gives 4 * 0.01 / 2 = 0.02, Acceleration 4 * 0.01 = 0.04, Impulse 4 / 2 = 2, and
// VelocityChange 4.
TEST_P(RigidBodyForceModes, ChangeVelocityAsDocumented) {
    FreeBody fb(2.0f);
    fb.rb->addForce(Vec3(4.0f, 0.0f, -2.0f), GetParam().mode);
    steps(fb.world, 1);
    Vec3 v = fb.rb->velocity();
    EXPECT_NEAR(v.x, GetParam().dvAfterOneStep.x, 1e-6f);
    EXPECT_NEAR(v.z, GetParam().dvAfterOneStep.z, 1e-6f);
    // Continuous forces act for one step only.
    steps(fb.world, 1);
    EXPECT_NEAR(fb.rb->velocity().x, v.x, 1e-6f);
    // Velocity is updated before position within a step, so the first step already moves the body
    // at the full new speed. Two steps therefore cover 2 * DT * v.x, for example 0.04 for the
    // impulse.
    EXPECT_NEAR(fb.obj->transform().position().x, 2.0f * DT * v.x, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RigidBodyForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, Vec3(4.0f * DT / 2.0f, 0.0f, -2.0f * DT / 2.0f)},
                                           ForceCase{ForceMode::Acceleration, Vec3(4.0f * DT, 0.0f, -2.0f * DT)},
                                           ForceCase{ForceMode::Impulse, Vec3(2.0f, 0.0f, -1.0f)},
                                           ForceCase{ForceMode::VelocityChange, Vec3(4.0f, 0.0f, -2.0f)}));

// The factor is 1 - drag * 0.01 and stops at zero. Drag 30 leaves 10 * 0.7 = 7; drag 200 would
// give a factor of -1, which must bring the body to rest and not reverse it.
TEST(RigidBody, DragScalesVelocityByOneMinusDragTimesStep) {
    struct Case {
        float drag;
        float expected;  // velocity after one step from 10
    };
    for (Case c : {Case{0.0f, 10.0f}, Case{0.5f, 10.0f * (1.0f - 0.5f * DT)}, Case{30.0f, 10.0f * (1.0f - 0.3f)},
                   Case{200.0f, 0.0f}}) {
        FreeBody fb(1.0f, c.drag);
        fb.rb->setVelocity(Vec3(0.0f, 0.0f, 10.0f));
        steps(fb.world, 1);
        EXPECT_NEAR(fb.rb->velocity().z, c.expected, 1e-4f) << "drag " << c.drag;
    }
}

TEST(RigidBody, FreezeRotationIgnoresTorqueButCodeMayTurnIt) {
    for (bool freeze : {false, true}) {
        FreeBody fb(1.0f);
        fb.rb->freezeRotation = freeze;
        fb.rb->addTorque(Vec3(0.0f, 0.5f, 0.0f), ForceMode::Impulse);
        for (int i = 0; i < 10; ++i) {
            fb.rb->addTorque(Vec3(0.0f, 0.5f, 0.0f));
            steps(fb.world, 1);
        }
        float turned = quatAngle(fb.obj->transform().rotation(), quatIdentity());
        if (freeze) {
            // Exact comparison is intended: a frozen body must ignore the torque altogether, not
            // merely turn very little.
            EXPECT_EQ(fb.rb->angularVelocity(), Vec3(0.0f));
            EXPECT_EQ(turned, 0.0f);
        } else {
            // The free body is a unit cube of mass 1 with a moment of inertia of 1/6, so the
            // impulse of 0.5 alone spins it at about 3 radians per second. The bound of 1 leaves
            // plenty of room.
            EXPECT_GT(fb.rb->angularVelocity().y, 1.0f);
            EXPECT_GT(turned, 5.0f);
        }
    }
    // A frozen body still follows turns made by code, and keeps moving while turned.
    FreeBody fb(1.0f);
    fb.rb->freezeRotation = true;
    fb.rb->setVelocity(Vec3(1.0f, 0.0f, 0.0f));
    steps(fb.world, 1);
    fb.obj->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    steps(fb.world, 1);
    EXPECT_NEAR(fb.obj->transform().eulerAngles().y, 90.0f, 1e-3f);
    // Velocity is in world space: after the 90 degree turn the body still travels along x, and two
    // steps at speed 1 give 0.02. Writing the rotation must neither stop it nor set it back.
    EXPECT_NEAR(fb.obj->transform().position().x, 0.02f, 1e-6f);
}

TEST(RigidBody, MovingTheTransformTeleportsAndKeepsVelocity) {
    FreeBody fb(1.0f);
    fb.rb->setVelocity(Vec3(0.0f, 0.0f, 2.0f));
    steps(fb.world, 1);
    fb.obj->transform().setPosition(Vec3(10.0f, 1.0f, 0.0f));
    steps(fb.world, 1);
    EXPECT_NEAR(fb.obj->transform().position().x, 10.0f, 1e-6f);
    // The first step had brought z to 0.02 and the teleport put it back to 0. Reaching 0.02 again
    // shows that the velocity of 2 outlived the move, as 2 * 0.01 = 0.02.
    EXPECT_NEAR(fb.obj->transform().position().z, 0.02f, 1e-6f);
    fb.rb->movePosition(Vec3(-3.0f, 0.0f, 0.0f));
    // movePosition shows in the transform at once, before a step runs. The step after it then adds
    // the same 0.02 along z from the new place.
    EXPECT_EQ(fb.obj->transform().position(), Vec3(-3.0f, 0.0f, 0.0f));
    steps(fb.world, 1);
    EXPECT_NEAR(fb.obj->transform().position().x, -3.0f, 1e-6f);
    EXPECT_NEAR(fb.obj->transform().position().z, 0.02f, 1e-6f);
}

TEST(RigidBody, VelocitySetWhileInactiveIsAppliedWhenItJoins) {
    World world;
    GameObject* o = world.createObject("Body");
    o->setActive(false);
    auto* rb = o->addComponent<RigidBody>();
    o->addComponent<SphereCollider>();
    rb->useGravity = false;
    rb->setVelocity(Vec3(3.0f, 0.0f, 0.0f));
    rb->addForce(Vec3(0.0f, 0.0f, 2.0f), ForceMode::Impulse);
    // With the body outside the simulation the impulse is still added to the stored velocity
    // straight away: 2 on the default mass of 1 gives z = 2 beside the x = 3 set before.
    EXPECT_EQ(rb->velocity(), Vec3(3.0f, 0.0f, 2.0f));
    steps(world, 1);
    EXPECT_EQ(o->transform().position(), Vec3(0.0f)) << "an inactive body is not simulated";
    o->setActive(true);
    // Joining must hand over the stored velocity unchanged; the next step then moves the body by 3
    // * 0.01 = 0.03 along x.
    EXPECT_EQ(rb->velocity(), Vec3(3.0f, 0.0f, 2.0f));
    steps(world, 1);
    EXPECT_NEAR(o->transform().position().x, 0.03f, 1e-6f);
    // Leaving the simulation and joining again comes back at rest.
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
}

TEST(RigidBody, KinematicBodyPushesButIsNotPushed) {
    World world;
    GameObject* pusher = world.createObject("Pusher");
    auto* kin = pusher->addComponent<RigidBody>();
    kin->isKinematic = true;
    pusher->addComponent<BoxCollider>();
    GameObject* crate = world.createObject("Crate");
    crate->transform().setPosition(Vec3(0.0f, 0.0f, 1.2f));
    auto* rb = crate->addComponent<RigidBody>();
    rb->useGravity = false;
    crate->addComponent<BoxCollider>();
    for (int i = 0; i < 40; ++i) {
        // Small moves with a step after each let the pusher act as a moving surface, at 0.02 per
        // step or 2 units per second. Both boxes are unit cubes, so the gap of 1.2 - 1 = 0.2
        // closes after about 10 of the 40 steps.
        pusher->transform().setPosition(Vec3(0.0f, 0.0f, 0.02f * float(i + 1)));
        steps(world, 1);
    }
    EXPECT_NEAR(pusher->transform().position().z, 0.8f, 1e-6f) << "code alone moves a kinematic body";
    // The pusher's front face ends at 0.8 + 0.5 = 1.3, so a crate pushed cleanly has its centre at
    // 1.8 or beyond. The bound of 1.6 leaves room for some overlap between the two.
    EXPECT_GT(crate->transform().position().z, 1.6f) << "the crate was pushed ahead";
    EXPECT_GT(rb->velocity().z, 0.5f);
}

// The search climbs from the collider's object and stops at the first body: Mid has none and gets
// Outer's, while Leaf meets Inner's before reaching Outer. The plane sits on the same object as
// the leaf box, so its null comes from its type and not from its place.
TEST(RigidBody, ColliderBelongsToTheNearestBodyUpTheChain) {
    World world;
    GameObject* outer = world.createObject("Outer");
    auto* outerBody = outer->addComponent<RigidBody>();
    GameObject* mid = world.createObject("Mid", outer);
    auto* midBox = mid->addComponent<BoxCollider>();
    GameObject* inner = world.createObject("Inner", mid);
    auto* innerBody = inner->addComponent<RigidBody>();
    GameObject* leaf = world.createObject("Leaf", inner);
    auto* leafBox = leaf->addComponent<BoxCollider>();
    auto* plane = leaf->addComponent<PlaneCollider>();
    EXPECT_EQ(midBox->attachedRigidBody(), outerBody);
    EXPECT_EQ(leafBox->attachedRigidBody(), innerBody);
    EXPECT_EQ(plane->attachedRigidBody(), nullptr) << "planes are always static";
    GameObject* loose = world.createObject("Loose");
    EXPECT_EQ(loose->addComponent<SphereCollider>()->attachedRigidBody(), nullptr);
}

TEST(RigidBody, InstantiatedCopyIsAnIndependentBody) {
    World world;
    makeGround(world);
    Racer original = makeRacer(world, Vec3(0.0f, 0.0f, 0.0f));
    FrameDriver driver(world);
    // The original is simulated for some frames before it is copied, so it already has native
    // objects. The copy must get its own and not share these.
    driver.runFrames(6);
    GameObject* copy = world.instantiate(*original.root);
    auto* copyBody = copy->getComponent<RigidBody>();
    ASSERT_NE(copyBody, nullptr);
    EXPECT_NE(copyBody->native(), nullptr);
    EXPECT_NE(copyBody->native(), original.body->native());
    auto* copyChest = copy->findDescendant("Chest")->getComponent<SphereCollider>();
    EXPECT_EQ(copyChest->attachedRigidBody(), copyBody);
    EXPECT_NE(copyChest->native(), original.chestSphere->native());

    // Five units is far more than a racer's width, so the two cannot touch. Throwing up the copy
    // alone then shows that velocity set on one does not reach the other.
    copy->transform().setPosition(Vec3(5.0f, 0.0f, 0.0f));
    copyBody->setVelocity(Vec3(0.0f, 4.0f, 0.0f));
    driver.runFrames(6);
    EXPECT_NEAR(original.root->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(original.root->transform().position().y, 0.0f, 0.01f);
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 1e-4f);
    EXPECT_GT(copy->transform().position().y, 0.2f);

    // The copy's colliders are in the copy's compound: a ray at its chest names the copy's chest.
    RaycastHit hit;
    // Read after the frames have run, because the copy has risen since it was placed. The ray
    // starts in front and travels along -z, where the chest sphere sticks out past the torso and
    // is met first.
    Vec3 chestAt = copy->findDescendant("Chest")->transform().position();
    ASSERT_TRUE(PhysicsWorld::of(world).raycast(chestAt + Vec3(0.0f, 0.0f, 3.0f), -VEC_FORWARD, 10.0f, hit));
    EXPECT_EQ(hit.collider, copyChest);

    // Destroying the original while the copy is in the air checks that the copy depends on nothing
    // the original owned: it must still fall and be caught by its own foot colliders.
    world.destroy(original.root);
    driver.runFrames(60);
    EXPECT_NEAR(copy->transform().position().y, 0.0f, 0.01f) << "the copy fell back and rests on its feet";
}

namespace {

/// Eight racers pushed along z with step-dependent forces, and a block knocked over.
std::vector<Vec3> runScene() {
    World world(7);
    makeGround(world);
    std::vector<Racer> racers;
    // The feet span about 0.85 along x, so a spacing of 1.22 keeps neighbouring racers apart at
    // the start. They begin 0.05 above the ground and have to land first.
    for (int i = 0; i < 8; ++i) racers.push_back(makeRacer(world, Vec3(float(i) * 1.22f, 0.05f, 0.0f)));
    GameObject* block = world.createObject("Block");
    block->transform().setPosition(Vec3(0.0f, 0.2f, 3.0f));
    auto* blockBody = block->addComponent<RigidBody>();
    blockBody->mass = 0.5f;
    block->addComponent<BoxCollider>()->size = Vec3(0.6f, 0.4f, 0.8f);
    FrameDriver driver(world);
    // Everything in the callback follows from the step number and racer index, which is what makes
    // two runs comparable. It captures locals by reference, so they must live as long as the
    // driver may call it.
    driver.setBeforeStep([&](uint64_t step) {
        for (size_t i = 0; i < racers.size(); ++i) {
            // Gives a whole number from 20 to 30 that varies by step and racer: step 0 gives racer
            // 0 a push of 20 and racer 1 a push of 23.
            float push = 20.0f + float((step * 7 + i * 3) % 11);
            racers[i].body->addForce(Vec3(0.0f, 0.0f, push));
            // Lifts the left foot to 0.3 for ten steps and lowers it to 0.1 for the next ten,
            // since the comparison converts to 1 or 0. Adding the index shifts each racer's rhythm
            // by a step, and moving a child collider reshapes the body while it runs.
            racers[i].leftFoot->transform().setLocalPosition(
                Vec3(-0.3f, 0.1f + 0.2f * float((step + i) % 20 < 10), 0.0f));
        }
        if (step == 30) {
            blockBody->addForce(Vec3(0.3f, 2.5f, -1.2f), ForceMode::Impulse);
            blockBody->addTorque(Vec3(0.4f, 0.0f, 0.1f), ForceMode::Impulse);
        }
    });
    driver.runFrames(120);
    // The order matters to the caller: entries 0 to 7 are the racers' positions, 8 is the block's
    // position and 9 its Euler angles.
    std::vector<Vec3> out;
    for (const Racer& r : racers) out.push_back(r.root->transform().position());
    out.push_back(block->transform().position());
    out.push_back(block->transform().eulerAngles());
    return out;
}

}  // namespace

TEST(RigidBody, SameInputsGiveBitIdenticalPoses) {
    std::vector<Vec3> a = runScene();
    std::vector<Vec3> b = runScene();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats, for which 0.0 and -0.0 are equal. The
    // size check above must come first, because a.size() elements are read from both arrays.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
    // Two scenes in which nothing happened would also be identical, so these last checks make sure
    // that there was motion to compare.
    EXPECT_GT(a[0].z, 10.0f) << "the racers really ran";
    EXPECT_NE(a[8], Vec3(0.0f, 0.2f, 3.0f)) << "the block really moved";
}

TEST(RigidBody, ABodyLongAtRestStillAnswersEveryWayOfMovingIt) {
    // A resting body may stop being simulated; whatever reaches it must bring it back.
    World world;
    makeGround(world);
    GameObject* box = world.createObject("Box");
    box->transform().setPosition(Vec3(0.0f, 0.5f, 0.0f));
    auto* rb = box->addComponent<RigidBody>();
    box->addComponent<BoxCollider>();
    auto* log = box->addComponent<ContactLog>();
    GameObject* foot = world.createObject("Foot", box);
    foot->addComponent<SphereCollider>()->radius = 0.1f;
    // Holds the sphere beside the box at the height of its centre, 0.4 clear of the ground.
    // Lowering it by 1 later puts its centre at y = -0.5, deep in the ground, so the contact has
    // to lift the whole body.
    foot->transform().setLocalPosition(Vec3(2.0f, 0.0f, 0.0f));

    // Both functions capture the scene by reference and run later, once per case, so they see the
    // body as it is at that moment. push disturbs the resting body and moved tells whether it
    // responded within ten steps.
    struct Case {
        const char* what;
        std::function<void()> push;
        std::function<bool()> moved;
    };
    const Case cases[] = {
        {"impulse", [&] { rb->addForce(Vec3(0.0f, 3.0f, 0.0f), ForceMode::Impulse); },
         [&] { return box->transform().position().y > 0.6f; }},
        {"continuous force", [&] { rb->addForce(Vec3(40.0f, 0.0f, 0.0f)); },
         [&] { return box->transform().position().x > 0.01f; }},
        {"velocity", [&] { rb->setVelocity(Vec3(0.0f, 0.0f, 2.0f)); },
         [&] { return box->transform().position().z > 0.01f; }},
        {"teleport", [&] { box->transform().setPosition(box->transform().position() + Vec3(0.0f, 2.0f, 0.0f)); },
         [&] { return box->transform().position().y < 2.49f; }},  // 10 steps of free fall: 0.054
        {"child collider lowered", [&] { foot->transform().setLocalPosition(Vec3(2.0f, -1.0f, 0.0f)); },
         [&] { return box->transform().position().y > 0.55f; }},  // the sphere now lifts it off the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steps(world, 400);  // long enough to fall asleep
        const Vec3 before = box->transform().position();
        for (int i = 0; i < 10; ++i) {
            // The continuous force has to be repeated before every step to act throughout. The
            // other pushes happen once; repeating the teleport, for instance, would keep raising
            // the box and hide whether it falls.
            if (std::strcmp(c.what, "continuous force") == 0 || i == 0) c.push();
            steps(world, 1);
        }
        if (std::strcmp(c.what, "teleport") == 0) {
            // Being higher than before would prove nothing here, since the teleport itself raised
            // the box. It has to drop below the height it was put at, which requires the
            // simulation to have taken it up again.
            EXPECT_LT(box->transform().position().y, before.y + 2.0f) << "the teleported body falls again";
        }
        EXPECT_TRUE(c.moved()) << "at " << box->transform().position().x << ", " << box->transform().position().y
                               << ", " << box->transform().position().z;
        // Back to a standstill on the ground for the next case.
        rb->setVelocity(Vec3(0.0f));
        box->transform().setPosition(Vec3(0.0f, 0.5f, 0.0f));
        foot->transform().setLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
        steps(world, 100);
    }
    EXPECT_FALSE(log->of("enter").empty());
}

TEST(RigidBody, ABodyTouchingAMovingOneOnlyThroughIgnoredCollidersSleepsApart) {
    // A starting block under a crouching racer: the racer's feet stand inside the block's
    // bounds with their collisions turned off, and the rig moves the feet every step.
    World world;
    makeGround(world);
    Racer racer = makeRacer(world, Vec3(0.0f));
    GameObject* block = world.createObject("Block");
    block->transform().setPosition(Vec3(0.3f, 0.15f, 0.0f));
    auto* blockBody = block->addComponent<RigidBody>();
    auto* blockBox = block->addComponent<BoxCollider>();
    blockBox->size = Vec3(0.6f, 0.3f, 0.8f);
    PhysicsWorld& physics = PhysicsWorld::of(world);
    // Ignoring works per pair of colliders: the two foot boxes pass through the block, while the
    // torso capsule of the same racer can still hit it. The second case depends on that
    // difference.
    physics.ignoreCollision(blockBox, racer.leftBox);
    physics.ignoreCollision(blockBox, racer.rightBox);
    struct Case {
        const char* what;
        bool touching;  // the torso reaches down into the block too
    };
    for (const Case& c : {Case{"feet only", false}, Case{"torso too", true}}) {
        SCOPED_TRACE(c.what);
        // The capsule reaches 0.8 below its centre. At height 2 it ends at 1.2, far above the
        // block's top at 0.3; at height 1 it ends at 0.2 and overlaps the block.
        racer.torso->transform().setLocalPosition(Vec3(0.0f, c.touching ? 1.0f : 2.0f, 0.0f));
        // The first case leaves the block asleep. Waking it gives both cases the same start, so
        // its state at the end is the outcome of the 400 steps.
        blockBody->wakeUp();
        for (int i = 0; i < 400; ++i) {
            // Alternates between 0.12 and 0.1, so the foot's place differs at every step and the
            // racer never gets a still period in which to fall asleep.
            racer.rightFoot->transform().setLocalPosition(Vec3(0.3f, i % 2 ? 0.1f : 0.12f, 0.0f));
            steps(world, 1);
        }
        EXPECT_FALSE(racer.body->isSleeping()) << "the racer's moving feet keep it awake";
        EXPECT_EQ(blockBody->isSleeping(), !c.touching) << "a block the racer really touches stays awake with it";
        // The tight tolerance applies when only ignored colliders overlap the block. With the
        // torso pressing into it the block may be pushed aside, so that case merely checks that it
        // stays in the area.
        EXPECT_NEAR(block->transform().position().x, 0.3f, c.touching ? 1.0f : 1e-4f) << "ignored feet never push it";
    }
}
