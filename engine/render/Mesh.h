#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Weights of up to four bones on one vertex; the weights sum to 1.
struct BoneWeight {
    int index[4] = {0, 0, 0, 0};
    float weight[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

/// Triangle mesh as plain data: positions in the owner's local space, optional
/// normals, texture coordinates and bone weights (one entry per vertex each when present),
/// and for a skinned mesh one bind pose per bone.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<BoneWeight> boneWeights;
    /// Per bone: mesh space to that bone's space at bind time (the inverse of the bone's
    /// pose relative to the mesh); bone indices in boneWeights are < bindPoses.size().
    std::vector<Mat4> bindPoses;
    std::vector<uint32_t> indices;  ///< three per triangle, each < positions.size()

    /// Number of triangles.
    size_t triangleCount() const { return indices.size() / 3; }
    /// Recomputes smooth normals from the triangles; one naming a vertex past the positions is skipped.
    void computeNormals();
    /// One normal per position: the stored ones when there is one per position, else smooth
    /// normals computed from the triangles (the mesh is left as it is).
    std::vector<Vec3> normalsOrComputed() const;
    /// Axis-aligned bounds of the positions (both zero when empty).
    void bounds(Vec3& min, Vec3& max) const;
    /// The triangles cut into bands along z at the ascending heights `cuts`: piece k holds,
    /// in their order, the triangles whose centre's z lies in [cuts[k-1], cuts[k]) (the
    /// first and last bands open-ended), with its own copies of their vertices and the
    /// vertices' attributes, so cuts.size() + 1 pieces, empty ones included. Triangles
    /// naming a missing vertex are dropped. For parts of a long mesh to be culled one by one.
    std::vector<Mesh> splitAlongZ(const std::vector<float>& cuts) const;
};

}  // namespace engine
