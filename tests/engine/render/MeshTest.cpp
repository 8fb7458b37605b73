#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "engine/render/Mesh.h"

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

namespace {

/// A strip of unit quads along z from z = 0 to z = `quads`, with normals, uvs and bone
/// weights that name their vertex, plus one triangle naming a vertex the mesh lacks.
Mesh strip(int quads) {
    Mesh m;
    m.name = "Strip";
    for (int i = 0; i <= quads; ++i)
        for (float x : {0.0f, 1.0f}) {
            const auto v = float(m.positions.size());
            m.positions.emplace_back(x, 0.0f, float(i));
            m.normals.emplace_back(0.0f, 1.0f, v);
            m.uvs.emplace_back(v, x);
            engine::BoneWeight w;
            w.index[0] = int(m.positions.size() - 1);
            m.boneWeights.push_back(w);
        }
    for (uint32_t i = 0; i < uint32_t(quads); ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
    m.indices.insert(m.indices.end(), {0, 1, 999});
    m.bindPoses.assign(2, engine::Mat4(1.0f));
    return m;
}

/// Every triangle as its three corners' positions, normals and uvs.
using Corner = std::tuple<float, float, float, float, float, float>;
std::vector<std::vector<Corner>> triangles(const Mesh& m) {
    std::vector<std::vector<Corner>> out;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::vector<Corner> tri;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t v = m.indices[t + k];
            if (v >= m.positions.size()) break;
            const Vec3& p = m.positions[v];
            tri.emplace_back(p.x, p.y, p.z, m.normals[v].z, m.uvs[v].x, float(m.boneWeights[v].index[0]));
        }
        if (tri.size() == 3) out.push_back(tri);
    }
    return out;
}

}  // namespace

// Cutting along z puts each triangle in the band of its centre, once, with its own vertex
// attributes, in the order it had; nothing is lost or repeated.
TEST(Mesh, SplitAlongZKeepsEveryTriangleOnceInTheBandOfItsCentre) {
    const Mesh whole = strip(10);
    const std::vector<float> cuts = {2.0f, 2.1f, 7.0f};
    const std::vector<Mesh> pieces = whole.splitAlongZ(cuts);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_TRUE(pieces[1].indices.empty()) << "no centre lies in [2, 2.1)";
    std::vector<std::vector<Corner>> joined;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Mesh& p = pieces[k];
        EXPECT_EQ(p.name, "Strip");
        EXPECT_EQ(p.bindPoses.size(), 2u);
        ASSERT_EQ(p.normals.size(), p.positions.size());
        ASSERT_EQ(p.uvs.size(), p.positions.size());
        ASSERT_EQ(p.boneWeights.size(), p.positions.size());
        for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            float z = 0.0f;
            for (size_t c = 0; c < 3; ++c) {
                ASSERT_LT(p.indices[t + c], p.positions.size());
                z += p.positions[p.indices[t + c]].z / 3.0f;
            }
            if (k > 0) {
                EXPECT_GE(z, cuts[k - 1]);
            }
            if (k < cuts.size()) {
                EXPECT_LT(z, cuts[k]);
            }
        }
        // Each piece holds only the vertices its triangles use.
        std::set<uint32_t> used(p.indices.begin(), p.indices.end());
        EXPECT_EQ(used.size(), p.positions.size());
        for (const auto& t : triangles(p)) joined.push_back(t);
    }
    EXPECT_EQ(joined, triangles(whole)) << "the pieces, one after the other, are the whole in its order";
    EXPECT_EQ(whole.splitAlongZ({}).size(), 1u);
    EXPECT_EQ(triangles(whole.splitAlongZ({})[0]), triangles(whole));
}
