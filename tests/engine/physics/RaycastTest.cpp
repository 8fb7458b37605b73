/*
 * Casts rays at colliders placed at known spots and compares the hit with distances worked out by
 * hand. The first group uses a textured quad that is moved, turned and scaled, so hits must be
 * carried between mesh space and world space. The second group uses boxes and the racer body to
 * check which collider is named, and that edits to shape, scale, trigger flag or enabled state are
 * seen by the next ray. Most rays are cast without a physics step after the edit, so the query
 * itself has to pick up pending changes.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "engine/render/Mesh.h"

using namespace engine;
using namespace physics_test;

namespace {

/// A 2 x 2 quad in the local xy plane, uv (0, 0) at (-1, -1) to (1, 1) at (1, 1).
/// Triangle 0 is the half with x >= y, triangle 1 the other.
std::shared_ptr<Mesh> texturedQuad() {
    auto m = std::make_shared<Mesh>();
    m->positions = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
    m->uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

class Raycast : public ::testing::Test {
protected:
    // The pose is deliberately not neutral: an offset, a 30 degree turn and a scale of 2 make a
    // mix-up of mesh and world coordinates show in the results.
    void SetUp() override {
        panel = world.createObject("Palette");
        panel->transform().setPosition(Vec3(3.0f, 2.0f, 10.0f));
        panel->transform().setEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
        panel->transform().setLocalScale(Vec3(2.0f));
        quad = panel->addComponent<MeshCollider>();
        quad->mesh = texturedQuad();
    }
    World world;
    // Must stay declared after world, because members initialise in declaration order and this
    // reference is obtained from it.
    PhysicsWorld& physics = PhysicsWorld::of(world);
    GameObject* panel = nullptr;
    MeshCollider* quad = nullptr;
};

struct UvCase {
    Vec2 local;  ///< point on the quad in mesh space
    int triangle;
};

class RaycastUv : public Raycast, public ::testing::WithParamInterface<UvCase> {};

}  // namespace

// The expected texture coordinate maps mesh range -1..1 to 0..1: local (0.5, -0.5) gives (0.75,
// 0.25) and, as x >= y, triangle 0.
TEST_P(RaycastUv, HitOnATexturedQuadGivesItsTextureCoordinates) {
    const UvCase& c = GetParam();
    Vec3 target = panel->transform().transformPoint(Vec3(c.local, 0.0f));
    Vec3 dir = panel->transform().forward();
    RaycastHit hit;
    // Starting 5 units behind the target along the unit ray direction makes the expected distance
    // 5 in world units, whatever the panel's scale.
    ASSERT_TRUE(physics.raycast(target - dir * 5.0f, dir, 20.0f, hit));
    EXPECT_EQ(hit.collider, quad);
    EXPECT_EQ(hit.gameObject, panel);
    EXPECT_EQ(hit.triangleIndex, c.triangle);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - target), 0.0f, 1e-4f);
    // The absolute value accepts a normal on either side of the quad; what matters is that it is
    // parallel to the panel's forward axis.
    EXPECT_NEAR(std::fabs(glm::dot(hit.normal, dir)), 1.0f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.x, (c.local.x + 1.0f) * 0.5f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, (c.local.y + 1.0f) * 0.5f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Points, RaycastUv,
                         ::testing::Values(UvCase{{0.5f, -0.5f}, 0}, UvCase{{-0.6f, 0.2f}, 1},
                                           UvCase{{0.9f, 0.1f}, 0}, UvCase{{-0.95f, 0.95f}, 1}));

TEST_F(Raycast, MissesAndShortRaysReturnFalse) {
    RaycastHit hit;
    Vec3 centre = panel->transform().position();
    Vec3 dir = panel->transform().forward();
    EXPECT_FALSE(physics.raycast(centre - dir * 5.0f, -dir, 100.0f, hit)) << "pointing away";
    EXPECT_FALSE(physics.raycast(centre - dir * 5.0f, dir, 4.9f, hit)) << "stops short";
    EXPECT_FALSE(physics.raycast(centre - dir * 5.0f, Vec3(0.0f), 100.0f, hit)) << "no direction";
    // The direction has length 3, yet limit and distance stay in world units: the hit is reported
    // at 5, not 5/3, and falls within 5.1.
    EXPECT_TRUE(physics.raycast(centre - dir * 5.0f, dir * 3.0f, 5.1f, hit)) << "direction need not be unit";
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
}

// No step runs between the move and the rays. The second ray goes through the old position and
// must miss, which shows that the collider was moved and not left behind as well.
TEST_F(Raycast, FollowsAColliderMovedByCode) {
    panel->transform().setPosition(Vec3(-20.0f, 2.0f, 10.0f));
    RaycastHit hit;
    EXPECT_TRUE(physics.raycast(Vec3(-20.0f, 2.0f, 0.0f), VEC_FORWARD, 30.0f, hit));
    EXPECT_FALSE(physics.raycast(Vec3(3.0f, 2.0f, 0.0f), VEC_FORWARD, 30.0f, hit));
}

TEST(RaycastBodies, NamesTheChildColliderAndSkipsTriggersUnlessAsked) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    Racer r = makeRacer(world, Vec3(0.0f, 0.0f, 10.0f));
    GameObject* line = world.createObject("Finish Line");
    line->transform().setPosition(Vec3(0.0f, 2.0f, 15.0f));
    auto* box = line->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(10.0f, 4.0f, 0.1f);
    // From ahead of the racer: the chest pokes out in front of the torso.
    Vec3 chest = r.chest->transform().position();
    RaycastHit hit;
    // The chest centre is at z = 10 + 0.3 with radius 0.3, so its front is at 10.6, ahead of the
    // torso's 10.4. The ray crosses the finish line box first and must pass through it, since
    // triggers are skipped by default.
    ASSERT_TRUE(physics.raycast(Vec3(chest.x, chest.y, 20.0f), -VEC_FORWARD, 30.0f, hit));
    EXPECT_EQ(hit.collider, r.chestSphere);
    EXPECT_EQ(hit.gameObject, r.chest);
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_NEAR(hit.point.z, chest.z + 0.3f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f);

    // With triggers included the finish line is nearest: its face towards the ray is at 15 + 0.05,
    // which is 4.95 from z = 20.
    ASSERT_TRUE(physics.raycast(Vec3(chest.x, chest.y, 20.0f), -VEC_FORWARD, 30.0f, hit, true));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.95f, 1e-3f);

    Vec3 foot = r.leftFoot->transform().position();
    ASSERT_TRUE(physics.raycast(Vec3(foot.x, foot.y, 20.0f), -VEC_FORWARD, 30.0f, hit));
    EXPECT_EQ(hit.collider, r.leftBox);
    EXPECT_NEAR(hit.point.z, 10.25f, 1e-3f);
}

// Each edit is followed directly by a ray, and the edits add up. Near faces: 10 - 0.5 = 9.5; depth
// 4 gives 10 - 2 = 8; z scale 0.5 halves the depth, 10 - 1 = 9; centre 2 becomes 1 after scaling,
// 10 + 1 - 1 = 10.
TEST(RaycastBodies, ColliderChangesFromCodeTakeEffect) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    GameObject* post = world.createObject("Post");
    post->transform().setPosition(Vec3(0.0f, 0.0f, 10.0f));
    auto* box = post->addComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(Vec3(0.0f), VEC_FORWARD, 50.0f, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    box->size = Vec3(1.0f, 1.0f, 4.0f);
    ASSERT_TRUE(physics.raycast(Vec3(0.0f), VEC_FORWARD, 50.0f, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f) << "the shape is rebuilt";
    post->transform().setLocalScale(Vec3(1.0f, 1.0f, 0.5f));
    ASSERT_TRUE(physics.raycast(Vec3(0.0f), VEC_FORWARD, 50.0f, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f) << "scale is part of the shape";
    box->center = Vec3(0.0f, 0.0f, 2.0f);
    ASSERT_TRUE(physics.raycast(Vec3(0.0f), VEC_FORWARD, 50.0f, hit));
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f) << "the centre is in the object's scaled space";
    box->isTrigger = true;
    EXPECT_FALSE(physics.raycast(Vec3(0.0f), VEC_FORWARD, 50.0f, hit));
    EXPECT_TRUE(physics.raycast(Vec3(0.0f), VEC_FORWARD, 50.0f, hit, true));
}

TEST(RaycastBodies, ScalesUpTheChainReshapeABodysChildren) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    GameObject* stand = world.createObject("Stand");
    GameObject* body = world.createObject("Body", stand);
    body->transform().setLocalPosition(Vec3(0.0f, 0.0f, 10.0f));
    body->addComponent<RigidBody>()->isKinematic = true;
    GameObject* part = world.createObject("Part", body);
    part->transform().setLocalPosition(Vec3(0.0f, 0.0f, -1.0f));
    part->addComponent<BoxCollider>();  // a unit cube: its near face 1.5 in front of the body
    struct Step {
        GameObject* scaled;
        float zScale;
        float distance;  ///< to the near face along +z from the origin
        const char* what;
    };
    // The scales accumulate from row to row. Distance is body place minus offset minus half depth:
    // 10 - 1 - 0.5 = 8.5, then 20 - 2 - 1 = 17, 20 - 1 - 0.5 = 18.5, 20 - 1 - 1.5 = 17.5, and 10 -
    // 0.5 - 0.75 = 8.75.
    const Step steps[] = {
        {nullptr, 1.0f, 8.5f, "as built"},
        {stand, 2.0f, 17.0f, "the body's parent doubles the body's place, the offset and the depth"},
        {body, 0.5f, 18.5f, "the body's own scale halves the offset and depth again"},
        {part, 3.0f, 17.5f, "the child's own scale"},
        {stand, 1.0f, 8.75f, "the parent back to 1"},
    };
    for (const Step& st : steps) {
        if (st.scaled) st.scaled->transform().setLocalScale(Vec3(1.0f, 1.0f, st.zScale));
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast(Vec3(0.0f), VEC_FORWARD, 50.0f, hit)) << st.what;
        EXPECT_NEAR(hit.distance, st.distance, 1e-3f) << st.what;
        // Stepping after the ray means the query meets every new scale before a step has had the
        // chance to apply it. The body is kinematic, so these steps do not let it fall.
        physics.physicsStep();
    }
}

// Disabling the body must hide the colliders on its child objects too, although those stay enabled
// themselves. Enabling it again has to bring the same collider back without a step in between.
TEST(RaycastBodies, CollidersOfADisabledBodyWaitForIt) {
    World world;
    PhysicsWorld& physics = PhysicsWorld::of(world);
    Racer r = makeRacer(world, Vec3(0.0f, 0.0f, 10.0f));
    r.body->useGravity = false;
    Vec3 chest = r.chest->transform().position();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(Vec3(chest.x, chest.y, 20.0f), -VEC_FORWARD, 30.0f, hit));
    r.body->setEnabled(false);
    EXPECT_FALSE(physics.raycast(Vec3(chest.x, chest.y, 20.0f), -VEC_FORWARD, 30.0f, hit));
    r.body->setEnabled(true);
    ASSERT_TRUE(physics.raycast(Vec3(chest.x, chest.y, 20.0f), -VEC_FORWARD, 30.0f, hit));
    EXPECT_EQ(hit.collider, r.chestSphere);
}
