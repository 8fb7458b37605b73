/*
 * Poses a mesh on the CPU by weighted blending of bone transforms. skinnedPositions() takes one
 * mesh-to-world matrix per bone from boneMatrices() and sums each vertex's transformed positions
 * by weight; both return an empty list without a mesh. When a tree is copied, remapReferences()
 * passes the bone pointers through the clone map.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/scene/GameObject.h"

namespace engine {

std::vector<Mat4> SkinnedMeshRenderer::boneMatrices() const {
    std::vector<Mat4> out;
    if (!sharedMesh) return out;
    size_t n = std::max(bones.size(), sharedMesh->bindPoses.size());
    out.reserve(n);
    Mat4 own = transform().localToWorld();
    for (size_t i = 0; i < n; ++i) {
        GameObject* bone = i < bones.size() ? bones[i] : nullptr;
        Mat4 bind = i < sharedMesh->bindPoses.size() ? sharedMesh->bindPoses[i] : Mat4(1.0f);
        // Applied right to left: the bind pose first, then the bone's world matrix.
        out.push_back((bone ? bone->transform().localToWorld() : own) * bind);
    }
    return out;
}

std::vector<Vec3> SkinnedMeshRenderer::skinnedPositions() const {
    std::vector<Vec3> out;
    if (!sharedMesh) return out;
    const Mesh& m = *sharedMesh;
    out.reserve(m.positions.size());
    Mat4 own = transform().localToWorld();
    // Weights are used only when there is one entry per vertex; any other count makes the mesh
    // follow this object rigidly.
    bool weighted = m.boneWeights.size() == m.positions.size();
    std::vector<Mat4> skin = weighted ? boneMatrices() : std::vector<Mat4>();
    for (size_t v = 0; v < m.positions.size(); ++v) {
        Vec4 p(m.positions[v], 1.0f);
        if (!weighted) {
            out.push_back(Vec3(own * p));
            continue;
        }
        // The weights are not normalised here, so they should sum to 1: 0.75 at x = 4 and 0.25 at
        // x = 8 give x = 5.
        Vec4 acc(0.0f);
        const BoneWeight& bw = m.boneWeights[v];
        for (int k = 0; k < 4; ++k) {
            if (bw.weight[k] == 0.0f) continue;
            size_t bone = size_t(bw.index[k]);
            const Mat4& s = bone < skin.size() ? skin[bone] : own;
            acc += bw.weight[k] * (s * p);
        }
        out.push_back(Vec3(acc));
    }
    return out;
}

void SkinnedMeshRenderer::remapReferences(const CloneMap& map) {
    for (GameObject*& b : bones) map.remap(b);
    map.remap(rootBone);
}

}  // namespace engine
