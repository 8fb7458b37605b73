#include "engine/render/Mesh.h"


namespace engine {

std::vector<Vec3> Mesh::normalsOrComputed() const {
    if (normals.size() == positions.size()) return normals;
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

}  // namespace engine
