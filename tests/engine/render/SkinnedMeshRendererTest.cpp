/*
 * Checks two duties of a skinned renderer: pointing at the right bones after its object tree is
 * copied, and moving vertices with those bones. The fixture builds a small racer whose bone list
 * mixes bones inside the tree, one outside it and an empty slot. Copying must redirect the inside
 * references and leave the others alone. The skinning test binds a three-vertex mesh at a known
 * pose, moves one bone and compares positions in world space.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

/// A racer model: the renderer on "Racer", bones "Hips" and "Hips/Knee" below it, and
/// one bone wired to an object outside the tree.
class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        racer = world.createObject("Racer");
        hips = world.createObject("Hips", racer);
        knee = world.createObject("Knee", hips);
        knee->transform().setLocalPosition(Vec3(0, -1, 0));
        outside = world.createObject("Starting Block");
        skin = racer->addComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = std::make_shared<Mesh>();
        // The slots cover the three cases a copy has to handle: a bone inside the tree, one
        // outside it and a null entry. Their order matters, since vertices refer to bones by
        // index.
        skin->bones = {hips, knee, outside, nullptr};
        skin->rootBone = hips;
        skin->setMaterial(std::make_shared<Material>("dummy"));
    }
    World world;
    GameObject *racer = nullptr, *hips = nullptr, *knee = nullptr, *outside = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
};

}  // namespace

TEST_F(SkinFixture, CopyOfTheTreeDrivesItsOwnBones) {
    GameObject* copy = world.instantiate(*racer);
    auto* cSkin = copy->getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(cSkin, nullptr);
    ASSERT_NE(cSkin, skin);
    GameObject* cHips = copy->findChild("Hips");
    GameObject* cKnee = copy->findChild("Hips/Knee");
    ASSERT_NE(cHips, nullptr);
    ASSERT_NE(cKnee, nullptr);
    ASSERT_EQ(cSkin->bones.size(), 4u);
    EXPECT_EQ(cSkin->bones[0], cHips) << "bones inside the tree follow the copy";
    EXPECT_EQ(cSkin->bones[1], cKnee);
    EXPECT_EQ(cSkin->bones[2], outside) << "a bone outside the tree stays as it was";
    EXPECT_EQ(cSkin->bones[3], nullptr);
    EXPECT_EQ(cSkin->rootBone, cHips);
    EXPECT_EQ(cSkin->sharedMesh, skin->sharedMesh) << "the mesh is shared";
    EXPECT_EQ(cSkin->material(), skin->material()) << "materials are shared until instanced";

    // The original is untouched.
    EXPECT_EQ(skin->bones[0], hips);
    EXPECT_EQ(skin->rootBone, hips);

    // Copying a copy's subtree that lacks the renderer's root keeps references outside it.
    GameObject* copy2 = world.instantiate(*copy);
    // This time the source is the first copy, so its bones are mapped again onto the new tree,
    // while the outside bone stays the same through both generations.
    auto* c2 = copy2->getComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(c2->bones[0], copy2->findChild("Hips"));
    EXPECT_EQ(c2->bones[2], outside);
}

TEST_F(SkinFixture, VerticesFollowTheirBones) {
    Mesh& m = *skin->sharedMesh;
    racer->transform().setPosition(Vec3(10, 0, 0));
    // Bind at the current pose: bind pose i = bone i's world matrix inverted, relative to the mesh.
    Mat4 meshToWorld = racer->transform().localToWorld();
    // The hips sit at the racer's own position, so their bind pose is the identity. The knee is
    // one unit lower, so its bind pose shifts a vertex up by 1: the vertex at (0, −1, 0) becomes
    // the origin of knee space.
    m.bindPoses = {glm::inverse(hips->transform().localToWorld()) * meshToWorld,
                   glm::inverse(knee->transform().localToWorld()) * meshToWorld};
    m.positions = {{0, 0, 0}, {0, -1, 0}, {0, -0.5f, 0}};
    // The first two vertices set only an index and rely on the default weights, which give slot 0
    // the full influence. The third has to set both weights to share itself between two bones.
    BoneWeight onHips, onKnee, half;
    onHips.index[0] = 0;
    onKnee.index[0] = 1;
    half.index[0] = 0;
    half.index[1] = 1;
    half.weight[0] = 0.5f;
    half.weight[1] = 0.5f;
    m.boneWeights = {onHips, onKnee, half};
    // Bone indices address this list and bindPoses alike, so both must have the same order. It
    // replaces the fixture's four slots with the two bones that have bind poses.
    skin->bones = {hips, knee};

    std::vector<Vec3> rest = skin->skinnedPositions();
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_NEAR(rest[1].x, 10.0f, 1e-5f) << "at the bind pose the mesh sits where the renderer puts it";
    EXPECT_NEAR(rest[1].y, -1.0f, 1e-5f);

    // The bind poses are left as they were, so the bone's move shows up in the vertices. The
    // shared vertex ends at z = 0.5 × 0 + 0.5 × 2 = 1.
    knee->transform().setLocalPosition(Vec3(0, -1, 2));  // the knee drives forward
    std::vector<Vec3> moved = skin->skinnedPositions();
    EXPECT_NEAR(moved[0].z, 0.0f, 1e-5f) << "the hips vertex stays";
    EXPECT_NEAR(moved[1].z, 2.0f, 1e-5f) << "the knee vertex follows the knee";
    EXPECT_NEAR(moved[2].z, 1.0f, 1e-5f) << "a half-and-half vertex moves half way";

    // With no weights the bones are ignored: the knee is still forward at z = 2, yet its vertex
    // returns to z = 0 under the renderer's own transform.
    m.boneWeights.clear();
    std::vector<Vec3> rigid = skin->skinnedPositions();
    EXPECT_NEAR(rigid[1].x, 10.0f, 1e-5f) << "without weights the mesh follows its object";
    EXPECT_NEAR(rigid[1].z, 0.0f, 1e-5f);
}
