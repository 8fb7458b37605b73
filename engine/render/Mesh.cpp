/*
 * Derives data from a triangle mesh: smooth normals, bounds and a split into bands along z. Both
 * triangle loops step through the indices in threes, ignore an incomplete last triple and skip
 * triangles that name a missing vertex.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <unordered_map>


namespace engine {

std::vector<Vec3> Mesh::normalsOrComputed() const {
    if (normals.size() == positions.size()) return normals;
    // The work is done on a scratch mesh holding just what computeNormals reads, which keeps this
    // method const.
    Mesh copy;
    copy.positions = positions;
    copy.indices = indices;
    copy.computeNormals();
    copy.normals.resize(positions.size(), VEC_UP);
    return std::move(copy.normals);
}

void Mesh::computeNormals() {
    normals.assign(positions.size(), Vec3(0.0f));
    const size_t n = positions.size();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        // A triangle naming a vertex the mesh lacks is not drawn; it gives no normal either.
        if (indices[t] >= n || indices[t + 1] >= n || indices[t + 2] >= n) continue;
        const Vec3& a = positions[indices[t]];
        const Vec3& b = positions[indices[t + 1]];
        const Vec3& c = positions[indices[t + 2]];
        // Left unnormalized on purpose: its length is twice the triangle's area, so larger faces
        // weigh more in a shared vertex's normal.
        const Vec3 face = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[indices[t + size_t(k)]] += face;
    }
    for (Vec3& n : normals) n = vecNormalized(n);
}

void Mesh::bounds(Vec3& mn, Vec3& mx) const {
    if (positions.empty()) {
        mn = mx = Vec3(0.0f);
        return;
    }
    mn = mx = positions[0];
    for (const Vec3& p : positions) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
}

std::vector<Mesh> Mesh::splitAlongZ(const std::vector<float>& cuts) const {
    const size_t n = positions.size();
    std::vector<Mesh> pieces(cuts.size() + 1);
    // Per piece, its own index of each source vertex it has taken.
    std::vector<std::unordered_map<uint32_t, uint32_t>> local(pieces.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        const float z = (positions[a].z + positions[b].z + positions[c].z) / 3.0f;
        // Counts the cuts at or below z: with cuts 10 and 20, a centre at 10 goes to piece 1 and
        // one at 25 to piece 2. The search needs ascending cuts.
        const size_t k = size_t(std::upper_bound(cuts.begin(), cuts.end(), z) - cuts.begin());
        Mesh& m = pieces[k];
        for (uint32_t v : {a, b, c}) {
            // The first use of a vertex in a piece gives it the next free index; later uses find
            // that index, so triangles within a piece still share vertices.
            const auto [it, added] = local[k].try_emplace(v, uint32_t(m.positions.size()));
            if (added) {
                m.positions.push_back(positions[v]);
                if (normals.size() == n) m.normals.push_back(normals[v]);
                if (uvs.size() == n) m.uvs.push_back(uvs[v]);
                if (boneWeights.size() == n) m.boneWeights.push_back(boneWeights[v]);
            }
            m.indices.push_back(it->second);
        }
    }
    for (Mesh& m : pieces) {
        m.name = name;
        // Every piece takes the full list, because the copied bone weights keep their original
        // bone indices.
        m.bindPoses = bindPoses;
    }
    return pieces;
}

}  // namespace engine
