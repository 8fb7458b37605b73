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

void SkinnedBatch::add(engine::GameObject* bone, std::shared_ptr<engine::Mesh> mesh) {
    if (!bone || !mesh || mesh->positions.empty()) return;
    pieces_.push_back(Piece{bone, std::move(mesh)});
}

std::vector<engine::GameObject*> SkinnedBatch::build(engine::World& world, engine::GameObject* parent,
                                                     const std::string& name,
                                                     std::shared_ptr<engine::Material> material, float margin,
                                                     int maxBones) const {
    maxBones = std::clamp(maxBones, 1, int(MAX_BONES));
    std::vector<engine::GameObject*> out;
    size_t next = 0;
    while (next < pieces_.size()) {
        engine::GameObject* holder = world.createObject(name, parent);
        const Mat4 meshToWorld = holder->transform().localToWorld();
        const Mat4 worldToMesh = glm::inverse(meshToWorld);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = name;
        std::vector<engine::GameObject*> bones;
        std::map<const engine::GameObject*, int> boneIndex;
        for (; next < pieces_.size(); ++next) {
            const Piece& p = pieces_[next];
            auto found = boneIndex.find(p.bone);
            if (found == boneIndex.end()) {
                if (int(bones.size()) == maxBones) break;
                found = boneIndex.emplace(p.bone, int(bones.size())).first;
                bones.push_back(p.bone);
                // At bind time the bone's matrix times its bind pose is the batch's own.
                mesh->bindPoses.push_back(glm::inverse(p.bone->transform().localToWorld()) * meshToWorld);
            }
            const Mat4 toMesh = worldToMesh * p.bone->transform().localToWorld();
            const glm::mat3 turn(toMesh);
            const auto first = uint32_t(mesh->positions.size());
            const engine::Mesh& m = *p.mesh;
            for (size_t v = 0; v < m.positions.size(); ++v) {
                mesh->positions.push_back(Vec3(toMesh * engine::Vec4(m.positions[v], 1.0f)));
                mesh->normals.push_back(v < m.normals.size() ? engine::vecNormalized(turn * m.normals[v]) : engine::VEC_UP);
                mesh->uvs.push_back(v < m.uvs.size() ? m.uvs[v] : engine::Vec2(0.0f));
                engine::BoneWeight w;
                w.index[0] = found->second;
                mesh->boneWeights.push_back(w);
            }
            for (uint32_t i : m.indices) mesh->indices.push_back(first + i);
        }
        auto* r = holder->addComponent<engine::SkinnedMeshRenderer>();
        r->sharedMesh = mesh;
        r->bones = bones;
        r->setMaterial(material);
        Vec3 lo, hi;
        mesh->bounds(lo, hi);
        r->boundsCentre = (lo + hi) * 0.5f;
        r->boundsRadius = glm::length(hi - lo) * 0.5f + std::max(margin, 0.0f);
        out.push_back(holder);
    }
    return out;
}

}  // namespace game
