/*
 * Turns a world's object tree into flat lists in two stages. walk() reduces the tree to a list of
 * typed components and records the world's serial and versions; gather() repeats that walk when
 * one of them differs, then goes through the list to fill items, effects, cameras and sun. Bone
 * matrices come last and on request: gather() leaves the renderer and bone count in a skinned
 * item, and bonesOf() appends its matrices to a shared array. gather() has to run first, and each
 * run empties that array.
 */
#include "engine/render/gl/DrawList.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The columns of the upper 3 × 3 part are the transformed axes, so their lengths are the scales. A
// scale of (1, 3, 2) gives 3, which turns a bounding radius of 2 into 6.
float largestScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

void baseItem(const Renderer& r, const Material* mat, DrawList::Item& item) {
    item.material = mat;
    item.layerMask = r.layerMask();
    item.drawDistance = r.drawDistance;
    item.castShadows = r.castShadows;
    item.receiveShadows = r.receiveShadows;
    item.order = r.id();
}

}  // namespace

void DrawList::walk(World& world) {
    sources_.clear();
    // Depth first from each active root, skipping inactive subtrees and disabled components.
    std::vector<const GameObject*> stack;
    const std::vector<GameObject*> roots = world.roots();
    // Pushed in reverse because the stack returns its last entry first: roots A, B, C go on as C,
    // B, A and are visited as A, B, C. The children below are handled the same way.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if ((*it)->activeSelf()) stack.push_back(*it);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            Component* raw = c.get();
            // The first cast that succeeds decides the kind, so a component is listed once at
            // most; other kinds of component are left out.
            if (dynamic_cast<ParticleEffect*>(raw))
                sources_.push_back({Source::Kind::Effect, raw});
            else if (dynamic_cast<MeshRenderer*>(raw))
                sources_.push_back({Source::Kind::Mesh, raw});
            else if (dynamic_cast<SkinnedMeshRenderer*>(raw))
                sources_.push_back({Source::Kind::Skinned, raw});
            else if (dynamic_cast<Camera*>(raw))
                sources_.push_back({Source::Kind::Camera, raw});
            else if (dynamic_cast<Light*>(raw))
                sources_.push_back({Source::Kind::Light, raw});
        }
        const std::vector<GameObject*>& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->activeSelf()) stack.push_back(*it);
    }
    worldSerial_ = world.serial();
    hierarchy_ = world.hierarchyVersion();
    activation_ = world.activationVersion();
}

void DrawList::gather(World& world, GlMeshCache& meshes) {
    items.clear();
    bones.clear();
    // Makes bonesOf() work out the bones' world matrices anew: the bones may have moved since the
    // last frame although the list of them is the same.
    lastBones_.clear();
    effects.clear();
    cameras.clear();
    sun = nullptr;
    // The kept list holds raw component pointers, so it is used again only for the same world with
    // both versions unchanged.
    if (world.serial() != worldSerial_ || world.hierarchyVersion() != hierarchy_ ||
        world.activationVersion() != activation_)
        walk(world);
    for (const Source& s : sources_) {
        switch (s.kind) {
            case Source::Kind::Effect: effects.push_back(static_cast<ParticleEffect*>(s.component)); break;
            case Source::Kind::Camera: cameras.push_back(static_cast<Camera*>(s.component)); break;
            case Source::Kind::Light: {
                const auto* l = static_cast<const Light*>(s.component);
                // The strict comparison keeps the light met first in walk order when two are
                // equally bright.
                if (l->type() == Light::Type::Directional && (!sun || l->intensity() > sun->intensity())) sun = l;
                break;
            }
            case Source::Kind::Mesh: {
                const auto& mr = *static_cast<const MeshRenderer*>(s.component);
                const Material* mat = mr.material().get();
                // Leaves the switch, not the loop: a renderer without a material, or below without
                // an uploaded mesh, adds no item.
                if (!mat) break;
                Item item;
                baseItem(mr, mat, item);
                item.mesh = meshes.get(mr.mesh);
                if (!item.mesh) break;
                item.model = mr.transform().localToWorld();
                // The inverse transpose keeps normals perpendicular to their surface under
                // non-uniform scale, where the model matrix itself would tilt them.
                item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
                item.centre = Vec3(item.model * Vec4(item.mesh->centre, 1.0f));
                item.radius = item.mesh->radius * largestScale(item.model);
                item.cullable = true;
                if (item.drawDistance > 0.0f) {
                    const glm::mat3 m(item.model);
                    // Summing the absolute axes, each times its half extent, gives the
                    // axis-aligned box around the turned one. Half extents (2, 1, 0) turned 90°
                    // about z become (1, 2, 0).
                    item.halfExtent = glm::abs(m[0]) * item.mesh->halfExtent.x + glm::abs(m[1]) * item.mesh->halfExtent.y +
                                      glm::abs(m[2]) * item.mesh->halfExtent.z;
                }
                items.push_back(item);
                break;
            }
            case Source::Kind::Skinned: {
                const auto& smr = *static_cast<const SkinnedMeshRenderer*>(s.component);
                const Material* mat = smr.material().get();
                if (!mat) break;
                Item item;
                baseItem(smr, mat, item);
                item.mesh = meshes.get(smr.sharedMesh);
                if (!item.mesh) break;
                item.model = smr.transform().localToWorld();
                item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
                // The bounds come from the component, not the mesh, as bones can carry vertices
                // outside the mesh's own sphere. With radius 0 the item stays non-cullable.
                if (smr.boundsRadius > 0.0f) {
                    item.centre = Vec3(item.model * Vec4(smr.boundsCentre, 1.0f));
                    item.radius = smr.boundsRadius * largestScale(item.model);
                    item.cullable = true;
                    item.halfExtent = Vec3(item.radius);
                }
                if (item.mesh->skinned) {
                    const Mesh& m = *smr.sharedMesh;
                    // The larger count, as in SkinnedMeshRenderer::boneMatrices: 3 bones and 5
                    // bind poses give 5 matrices, and bonesOf() fills the gaps.
                    const size_t n = std::max(smr.bones.size(), m.bindPoses.size());
                    if (n > 0) {
                        item.source = smr.sharedMesh;
                        // Needs the bounds because the distance is measured to their centre;
                        // farDistance stays 0 unless the lighter mesh has an upload.
                        if (smr.farMesh && smr.farDistance > 0.0f && item.cullable) {
                            item.farMesh = meshes.get(smr.farMesh);
                            if (item.farMesh) {
                                item.farSource = smr.farMesh;
                                item.farDistance = smr.farDistance;
                            }
                        }
                        if (smr.shadowMesh && smr.castShadows) {
                            item.shadowMesh = meshes.get(smr.shadowMesh);
                            if (item.shadowMesh) item.shadowSource = smr.shadowMesh;
                        }
                        // Marks the item as still to be posed. bonesOf() reads through this
                        // pointer, so it may be called only for items where it is set.
                        item.skin = &smr;
                        item.boneCount = int(n);
                    }
                }
                items.push_back(item);
                break;
            }
        }
    }
    // The stable sort keeps cameras of equal depth in walk order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

const Mat4* DrawList::bonesOf(Item& item) {
    // Already worked out this frame: further passes and cameras get the same matrices.
    if (item.boneOffset >= 0) return &bones[size_t(item.boneOffset)];
    const SkinnedMeshRenderer& smr = *item.skin;
    const Mesh& m = *smr.sharedMesh;
    // SkinnedMeshRenderer::boneMatrices. A figure's layers (body, clothes) list the same
    // bones one after the other: their world matrices are worked out once.
    if (smr.bones != lastBones_) {
        lastBones_.assign(smr.bones.begin(), smr.bones.end());
        lastBoneWorlds_.clear();
        for (const GameObject* bone : lastBones_)
            lastBoneWorlds_.push_back(bone ? bone->transform().localToWorld() : Mat4(1.0f));
    }
    // Kept as an offset, not a pointer, because the array may move when later items append to it.
    item.boneOffset = int(bones.size());
    for (size_t b = 0; b < size_t(item.boneCount); ++b) {
        const bool posed = b < lastBones_.size() && lastBones_[b];
        // A missing bone takes the item's own model matrix, not the identity stored for it in
        // lastBoneWorlds_. That list is shared between layers, whose own transforms may differ.
        const Mat4& at = posed ? lastBoneWorlds_[b] : item.model;
        bones.push_back(b < m.bindPoses.size() ? at * m.bindPoses[b] : at);
    }
    // Valid until another item's matrices are appended, which may reallocate the array.
    return &bones[size_t(item.boneOffset)];
}

}  // namespace engine
