// The draw list's bone matrices are the renderers' own (SkinnedMeshRenderer::boneMatrices),
// however the layers of figures share, mix or leave out bones.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "RenderTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlSkinCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Builds small rigs in a World, gathers them into a DrawList and compares what comes out with what
// each SkinnedMeshRenderer computes for itself. The first test stops at the matrices bonesOf hands
// back; the second goes on through GlSkinCache::pose and reads the posed vertices back from the GL
// buffers. The order is gather, then pose, then reading, as pose works on the list that gather
// filled. Both use the quad made here, whose two bind poses differ so that a matrix built for the
// wrong bone shows; the second test adds two more for its four bones.
std::shared_ptr<engine::Mesh> twoBoneQuad() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->positions = {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0)};
    mesh->normals.assign(4, Vec3(0, 0, -1));
    mesh->boneWeights.resize(4);
    // Corners 0 and 2 follow bone 0, corners 1 and 3 bone 1.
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
    // The knee hangs from the hip, so its matrix combines both: relative to the rig it first
    // stands at (0, 2, 0) + (0, -1, 0.5) = (0, 1, 0.5).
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
        // Layer k stands at x = k. Layers 3 and 4 have the same bone list, but their null bone
        // follows objects at x = 3 and x = 4, so sharing one's matrices with the other would fail.
        o->transform().setLocalPosition(Vec3(float(k), 0, 0));
        auto* smr = o->addComponent<engine::SkinnedMeshRenderer>();
        smr->sharedMesh = mesh;
        smr->bones = boneLists[k];
        smr->setMaterial(material);
        layers.push_back(smr);
    }
    engine::GlMeshCache meshes;
    engine::DrawList list;
    // The same list and cache serve both frames, so matrices kept from the first would be wrong in
    // the second, where the knee's z has gone from 0.5 to 1.5.
    for (int frame = 0; frame < 2; ++frame) {
        knee->transform().setLocalPosition(Vec3(0, -1, 0.5f + float(frame)));  // the bones move between frames
        list.gather(world, meshes);
        // Asserted because the loop below takes item k to be layer k.
        ASSERT_EQ(list.items.size(), layers.size());
        for (size_t k = 0; k < layers.size(); ++k) {
            engine::DrawList::Item& item = list.items[k];
            // Nothing moves between gather and this call, so both sides see the same transforms.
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

namespace {

/// The posed positions in `mesh`'s vertex buffer (x, y, z of every eight floats).
std::vector<Vec3> posedPositions(const engine::GlMesh& mesh, size_t vertices) {
    std::vector<float> data(vertices * 8);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    // Needs a current context and a buffer of at least this size, 4 × 8 floats for the quad. A
    // range past its end is a GL error that leaves the zeros in data.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(float)), data.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<Vec3> out;
    for (size_t v = 0; v < vertices; ++v) out.emplace_back(data[v * 8], data[v * 8 + 1], data[v * 8 + 2]);
    return out;
}

}  // namespace

// The pose every pass draws is the renderer's own (SkinnedMeshRenderer::skinnedPositions),
// for vertices on one bone, shared between two or four, and for the shadow form as well.
TEST(DrawList, PosedBuffersHoldTheRenderersSkinnedPositionsAndTheShadowFormsToo) {
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    engine::World world;
    GameObject* rig = world.createObject("Rig");
    std::vector<GameObject*> bones;
    for (int b = 0; b < 4; ++b) {
        bones.push_back(world.createObject("Bone", rig));
        // Each bone gets a different place, turn and size: bone 2 stands at (2, 2, -2), turned by
        // (40, 35, -20) degrees and scaled by 1.5.
        bones.back()->transform().setLocalPosition(Vec3(float(b), 0.5f * float(b * b), -float(b)));
        bones.back()->transform().setLocalRotation(engine::quatFromEuler(Vec3(20.0f * float(b), 35.0f, -10.0f * float(b))));
        bones.back()->transform().setLocalScale(Vec3(1.0f + 0.25f * float(b)));
    }
    auto mesh = twoBoneQuad();
    mesh->bindPoses.push_back(glm::translate(engine::Mat4(1.0f), Vec3(0, 0, 3)));
    mesh->bindPoses.push_back(glm::rotate(engine::Mat4(1.0f), 0.7f, Vec3(0, 1, 0)));
    // One row per vertex, each adding up to one. The last row has its weight in slots 2 and 3
    // only, so leaving out the later slots would show.
    const float weights[4][4] = {{1, 0, 0, 0}, {0.25f, 0.75f, 0, 0}, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 0, 0.5f, 0.5f}};
    for (size_t v = 0; v < 4; ++v)
        for (int k = 0; k < 4; ++k) {
            // Slots start at the vertex's own number and wrap round: vertex 2 names bones 2, 3, 0,
            // 1 with weights 0.1, 0.2, 0.3, 0.4.
            mesh->boneWeights[v].index[k] = (int(v) + k) % 4;
            mesh->boneWeights[v].weight[k] = weights[v][k];
        }
    // A full copy keeps the weights, indices and bind poses; halving the positions alone makes its
    // posed result differ from the mesh's, so a mix-up of the two buffers shows.
    auto form = std::make_shared<engine::Mesh>(*mesh);
    for (Vec3& p : form->positions) p *= 0.5f;
    GameObject* o = world.createObject("Layer", rig);
    o->transform().setLocalPosition(Vec3(3, 0, 1));
    auto* smr = o->addComponent<engine::SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    smr->shadowMesh = form;
    smr->bones = bones;
    smr->setMaterial(rendertest::flatMaterial(engine::Color(1, 1, 1)));
    // The shadow form's own positions on the same bones.
    smr->sharedMesh = form;
    const std::vector<Vec3> formPositions = smr->skinnedPositions();
    // The full mesh must be back before gather and before the skinnedPositions call below, or both
    // would work on the half-size form.
    smr->sharedMesh = mesh;

    engine::GlMeshCache meshes;
    engine::GlSkinCache skins;
    engine::DrawList list;
    list.gather(world, meshes);
    skins.pose(list);
    ASSERT_EQ(list.items.size(), 1u);
    const engine::DrawList::Item& item = list.items[0];
    // Both pointers are followed below, so a missing one has to end the test here.
    ASSERT_TRUE(item.mesh && item.shadowMesh);
    EXPECT_EQ(item.skin, nullptr) << "posed";
    EXPECT_NE(item.shadowMesh->vbo, item.mesh->vbo) << "each form in its own buffer";
    // Each buffer is paired with its own expected positions; the bones have not moved since
    // gather, so calling skinnedPositions now still gives the drawn pose.
    const struct {
        const engine::GlMesh* posed;
        std::vector<Vec3> expected;
    } forms[] = {{item.mesh, smr->skinnedPositions()}, {item.shadowMesh, formPositions}};
    for (const auto& f : forms) {
        const std::vector<Vec3> got = posedPositions(*f.posed, 4);
        for (size_t v = 0; v < 4; ++v)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[v][c], f.expected[v][c], 1e-4f) << "vertex " << v;
    }
}
