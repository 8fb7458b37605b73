/*
 * Merges pieces gathered by add into skinned meshes, with every vertex following a single bone.
 * The build method walks the pieces in the order they came and opens a new batch when the next one
 * would need a bone beyond the limit. It reads the bones' transforms as it goes, so the objects
 * must already stand in their bind places.
 */
#include "game/scene/SkinnedBatch.h"

#include <algorithm>
#include <map>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

using engine::Mat4;
using engine::Vec3;

namespace {

/// Appends `piece`, moved into the batch's space by `toMesh`, as following bone `bone`.
void append(engine::Mesh& batch, const engine::Mesh& piece, const Mat4& toMesh, int bone) {
    // Drops the translation, which must not shift normals; they are normalised again below in case
    // the matrix scales.
    const glm::mat3 turn(toMesh);
    // Read before any vertex goes in: with 24 vertices already in the batch, the piece's index 3
    // becomes 27.
    const auto first = uint32_t(batch.positions.size());
    for (size_t v = 0; v < piece.positions.size(); ++v) {
        batch.positions.push_back(Vec3(toMesh * engine::Vec4(piece.positions[v], 1.0f)));
        // Missing normals or uvs are filled in so these arrays stay as long as the positions.
        batch.normals.push_back(v < piece.normals.size() ? engine::vecNormalized(turn * piece.normals[v]) : engine::VEC_UP);
        batch.uvs.push_back(v < piece.uvs.size() ? piece.uvs[v] : engine::Vec2(0.0f));
        engine::BoneWeight w;
        w.index[0] = bone;
        batch.boneWeights.push_back(w);
    }
    for (uint32_t i : piece.indices) batch.indices.push_back(first + i);
}

}  // namespace

void SkinnedBatch::add(engine::GameObject* bone, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Mesh> far) {
    // Skipped pieces do not count in size().
    if (!bone || !mesh || mesh->positions.empty()) return;
    pieces_.push_back(Piece{bone, std::move(mesh), std::move(far)});
}

std::vector<engine::GameObject*> SkinnedBatch::build(engine::World& world, engine::GameObject* parent,
                                                     const std::string& name,
                                                     std::shared_ptr<engine::Material> material, float margin,
                                                     int maxBones, float farDistance) const {
    // A limit of 0 would break out below before taking a piece, and the outer loop would never
    // end.
    maxBones = std::clamp(maxBones, 1, int(MAX_BONES));
    const bool withFar = farDistance > 0.0f &&
                         std::any_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.far != nullptr; });
    std::vector<engine::GameObject*> out;
    size_t next = 0;
    while (next < pieces_.size()) {
        engine::GameObject* holder = world.createObject(name, parent);
        const Mat4 meshToWorld = holder->transform().localToWorld();
        const Mat4 worldToMesh = glm::inverse(meshToWorld);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = name;
        std::shared_ptr<engine::Mesh> farMesh;
        if (withFar) {
            farMesh = std::make_shared<engine::Mesh>();
            farMesh->name = name + " (far)";
        }
        std::vector<engine::GameObject*> bones;
        std::map<const engine::GameObject*, int> boneIndex;
        for (; next < pieces_.size(); ++next) {
            const Piece& p = pieces_[next];
            auto found = boneIndex.find(p.bone);
            if (found == boneIndex.end()) {
                // Leaves `next` on this piece, so the following batch starts with it. A piece
                // whose bone is already listed still joins a full batch.
                if (int(bones.size()) == maxBones) break;
                found = boneIndex.emplace(p.bone, int(bones.size())).first;
                bones.push_back(p.bone);
                // At bind time the bone's matrix times its bind pose is the batch's own.
                mesh->bindPoses.push_back(glm::inverse(p.bone->transform().localToWorld()) * meshToWorld);
            }
            const Mat4 toMesh = worldToMesh * p.bone->transform().localToWorld();
            append(*mesh, *p.mesh, toMesh, found->second);
            // Near and far forms share the bone index, so one bone list and one set of bind poses
            // serve both.
            if (farMesh) append(*farMesh, p.far ? *p.far : *p.mesh, toMesh, found->second);
        }
        if (farMesh) farMesh->bindPoses = mesh->bindPoses;
        auto* r = holder->addComponent<engine::SkinnedMeshRenderer>();
        r->sharedMesh = mesh;
        r->farMesh = farMesh;
        r->farDistance = farMesh ? farDistance : 0.0f;
        r->bones = bones;
        r->setMaterial(material);
        Vec3 lo, hi;
        mesh->bounds(lo, hi);
        r->boundsCentre = (lo + hi) * 0.5f;
        // Half the box's diagonal reaches its corners; a negative margin counts as zero.
        r->boundsRadius = glm::length(hi - lo) * 0.5f + std::max(margin, 0.0f);
        out.push_back(holder);
    }
    return out;
}

}  // namespace game
