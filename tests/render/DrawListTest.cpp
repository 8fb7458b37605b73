// The draw list's bone matrices are the renderers' own (SkinnedMeshRenderer::boneMatrices),
// however the layers of figures share, mix or leave out bones.
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using engine::GameObject;
using engine::Vec3;

namespace {

std::shared_ptr<engine::Mesh> twoBoneQuad() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->positions = {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0)};
    mesh->normals.assign(4, Vec3(0, 0, -1));
    mesh->boneWeights.resize(4);
    for (int v = 0; v < 4; ++v) mesh->boneWeights[size_t(v)].index[0] = v % 2;
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->bindPoses = {glm::translate(engine::Mat4(1.0f), Vec3(0, -1, 0)), glm::translate(engine::Mat4(1.0f), Vec3(2, 0, 1))};
    return mesh;
}

TEST(DrawList, BoneMatricesAreEachRenderersOwnWhenLayersShareBones) {
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    engine::World world;
    auto mesh = twoBoneQuad();
    auto material = rendertest::flatMaterial(engine::Color(1, 1, 1));
    GameObject* rig = world.createObject("Rig");
    GameObject* hip = world.createObject("Hip", rig);
    GameObject* knee = world.createObject("Knee", hip);
    hip->transform().setLocalPosition(Vec3(0, 2, 0));
    knee->transform().setLocalPosition(Vec3(0, -1, 0.5f));
    knee->transform().setLocalRotation(engine::quatFromEuler(Vec3(30, 0, 0)));
    // Layers in creation order: two on the same bones, one on other bones, then the first
    // bones again; a null bone follows each layer's own object, which differ.
    const std::vector<std::vector<GameObject*>> boneLists = {{hip, knee}, {hip, knee}, {knee, nullptr}, {hip, nullptr}, {hip, nullptr}};
    std::vector<engine::SkinnedMeshRenderer*> layers;
    for (size_t k = 0; k < boneLists.size(); ++k) {
        GameObject* o = world.createObject("Layer", rig);
        o->transform().setLocalPosition(Vec3(float(k), 0, 0));
        auto* smr = o->addComponent<engine::SkinnedMeshRenderer>();
        smr->sharedMesh = mesh;
        smr->bones = boneLists[k];
        smr->setMaterial(material);
        layers.push_back(smr);
    }
    engine::GlMeshCache meshes;
    engine::DrawList list;
    for (int frame = 0; frame < 2; ++frame) {
        knee->transform().setLocalPosition(Vec3(0, -1, 0.5f + float(frame)));  // the bones move between frames
        list.gather(world, meshes);
        ASSERT_EQ(list.items.size(), layers.size());
        for (size_t k = 0; k < layers.size(); ++k) {
            engine::DrawList::Item& item = list.items[k];
            const std::vector<engine::Mat4> expected = layers[k]->boneMatrices();
            ASSERT_EQ(item.boneCount, int(expected.size())) << "layer " << k;
            const engine::Mat4* bones = list.bonesOf(item);
            EXPECT_EQ(list.bonesOf(item), bones) << "asked again, layer " << k << " keeps its matrices";
            for (size_t b = 0; b < expected.size(); ++b)
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        EXPECT_NEAR(bones[b][c][r], expected[b][c][r], 1e-5f)
                            << "frame " << frame << ", layer " << k << ", bone " << b;
        }
    }
}

}  // namespace
