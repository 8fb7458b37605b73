// What the mesh cache uploads: every triangle that can cover a pixel, and none that cannot
// in any pose (corners out of range, or two corners that always stand together).
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlMeshCache.h"

using engine::Vec3;

namespace {

TEST(GlMeshCache, UploadsOnlyTrianglesThatCanCoverAPixel) {
    if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
    struct Case {
        const char* what;
        bool skinned;
        std::vector<uint32_t> triangle;
        bool kept;
    };
    // Vertices 0-2 a real triangle; 3 stands where 0 does, on the same bone when skinned;
    // 4 stands there too but follows another bone, so skinning can move them apart.
    const Case cases[] = {
        {"a real triangle", false, {0, 1, 2}, true},
        {"a corner repeated", false, {0, 0, 2}, false},
        {"two corners in one place", false, {0, 3, 1}, false},
        {"two corners in one place, one bone", true, {0, 1, 3}, false},
        {"two corners in one place, different bones", true, {4, 0, 1}, true},
        {"a corner out of range", false, {0, 1, 9}, false},
    };
    engine::GlMeshCache cache;
    for (const Case& c : cases) {
        auto m = std::make_shared<engine::Mesh>();
        m->positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0)};
        if (c.skinned) {
            m->boneWeights.resize(5);
            m->boneWeights[4].index[0] = 1;
            m->bindPoses.assign(2, engine::Mat4(1.0f));
        }
        // A real triangle first, so every mesh uploads.
        m->indices = {0, 1, 2};
        m->indices.insert(m->indices.end(), c.triangle.begin(), c.triangle.end());
        const engine::GlMesh* g = cache.get(m);
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_EQ(g->indexCount, c.kept ? 6 : 3) << c.what;
    }
}

}  // namespace
