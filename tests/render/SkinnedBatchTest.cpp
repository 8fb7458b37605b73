// A skinned batch with far forms: the lighter mesh stands in beyond the batch's far
// distance from the main camera, on the same bones, so it moves with them as the near one does.
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/scene/SkinnedBatch.h"

using engine::Color;
using engine::Vec3;
using rendertest::near;

namespace {

const Color BACK(0.1f, 0.1f, 0.1f);
const Color RED(0.9f, 0.1f, 0.1f);

/// A square of side 2 × `half` facing the camera (which looks along +z), centred on its origin.
std::shared_ptr<engine::Mesh> square(float half) {
    auto m = std::make_shared<engine::Mesh>();
    m->positions = {Vec3(-half, -half, 0), Vec3(half, -half, 0), Vec3(half, half, 0), Vec3(-half, half, 0)};
    m->normals.assign(4, Vec3(0, 0, -1));
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST(SkinnedBatch, FarFormIsDrawnBeyondTheFarDistanceOnTheSameBones) {
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    engine::World world;
    engine::RenderSettings& rs = engine::RenderSettings::of(world);
    rs.ambientColor = Color(1, 1, 1);
    rs.ambientIntensity = 1.0f / 0.55f;
    auto* camera = rendertest::mainCamera(world, Vec3(0, 0, -10), Vec3(0, 0, 0), BACK)->getComponent<engine::Camera>();
    engine::GameObject* parent = world.createObject("Crowd");
    engine::GameObject* left = world.createObject("Left", parent);
    engine::GameObject* right = world.createObject("Right", parent);
    left->transform().setPosition(Vec3(-2, 0, 0));
    right->transform().setPosition(Vec3(2, 0, 0));
    game::SkinnedBatch batch;
    batch.add(left, square(1.0f), square(0.3f));  // near: a big square, far: a small one
    batch.add(right, square(1.0f));               // no far form: the near one stands in
    auto material = std::make_shared<engine::Material>("Flat", engine::Shader("Unlit/Color"));
    material->setColor(RED);
    const auto made = batch.build(world, parent, "Batch", material, 1.0f, game::SkinnedBatch::MAX_BONES, 12.0f);
    ASSERT_EQ(made.size(), 1u);
    auto* smr = made[0]->getComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(smr->farMesh);
    EXPECT_EQ(smr->farMesh->bindPoses.size(), smr->sharedMesh->bindPoses.size());
    EXPECT_EQ(smr->farDistance, 12.0f);

    const Vec3 leftEdge(-2.7f, 0.7f, 0.0f), leftCentre(-2, 0, 0), rightEdge(2.7f, 0.7f, 0.0f);
    auto p = rendertest::draw(world, 160, 90, "lod-near");  // 10 from the camera: near forms
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, leftEdge), RED, 0.05f)) << "the big square";
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, rightEdge), RED, 0.05f));

    camera->transform().setPosition(Vec3(0, 0, -15));  // 15: the far forms
    p = rendertest::draw(world, 160, 90, "lod-far");
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, leftEdge), BACK, 0.05f)) << "only the small square";
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, leftCentre), RED, 0.05f));
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, rightEdge), RED, 0.05f)) << "the piece without a far form";

    left->transform().setPosition(Vec3(-2, 1.5f, 0));  // the far form follows its bone
    p = rendertest::draw(world, 160, 90, "lod-far-moved");
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, Vec3(-2, 1.5f, 0)), RED, 0.05f));
    EXPECT_TRUE(near(rendertest::atWorld(p, *camera, leftCentre), BACK, 0.05f));
}

}  // namespace
