#include "engine/render/gl/DrawList.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

struct Gatherer {
    DrawList& out;
    GlMeshCache& meshes;

    void visit(const GameObject& o) {
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* r = dynamic_cast<Renderer*>(c.get())) {
                renderer(*r);
            } else if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                out.cameras.push_back(cam);
            } else if (auto* l = dynamic_cast<Light*>(c.get())) {
                if (l->type() == Light::Type::Directional && (!out.sun || l->intensity() > out.sun->intensity()))
                    out.sun = l;
            }
        }
        for (const GameObject* child : o.children())
            if (child->activeSelf()) visit(*child);
    }

    void renderer(Renderer& r) {
        if (auto* pe = dynamic_cast<ParticleEffect*>(&r)) {
            out.effects.push_back(pe);
            return;
        }
        const Material* mat = r.material().get();
        if (!mat) return;
        DrawList::Item item;
        item.material = mat;
        item.layerMask = r.layerMask();
        item.castShadows = r.castShadows;
        item.receiveShadows = r.receiveShadows;
        item.order = r.id();
        if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
            item.mesh = meshes.get(mr->mesh);
            if (!item.mesh) return;
            item.model = mr->transform().localToWorld();
            item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
            const float s = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                                      glm::length(Vec3(item.model[2]))});
            item.centre = Vec3(item.model * Vec4(item.mesh->centre, 1.0f));
            item.radius = item.mesh->radius * s;
            item.cullable = true;
        } else if (auto* smr = dynamic_cast<SkinnedMeshRenderer*>(&r)) {
            item.mesh = meshes.get(smr->sharedMesh);
            if (!item.mesh) return;
            item.model = smr->transform().localToWorld();
            item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
            if (smr->boundsRadius > 0.0f) {
                item.centre = Vec3(item.model * Vec4(smr->boundsCentre, 1.0f));
                item.radius = smr->boundsRadius * std::max({glm::length(Vec3(item.model[0])),
                                                            glm::length(Vec3(item.model[1])),
                                                            glm::length(Vec3(item.model[2]))});
                item.cullable = true;
            }
            if (item.mesh->skinned) {
                std::vector<Mat4> m = smr->boneMatrices();
                if (!m.empty()) {
                    item.boneOffset = int(out.bones.size());
                    item.boneCount = int(m.size());
                    item.source = smr->sharedMesh;
                    out.bones.insert(out.bones.end(), m.begin(), m.end());
                }
            }
        } else {
            return;
        }
        out.items.push_back(item);
    }
};

}  // namespace

void DrawList::gather(World& world, GlMeshCache& meshes) {
    items.clear();
    bones.clear();
    effects.clear();
    cameras.clear();
    sun = nullptr;
    Gatherer g{*this, meshes};
    for (const GameObject* root : world.roots())
        if (root->activeSelf()) g.visit(*root);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

}  // namespace engine
