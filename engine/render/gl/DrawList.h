#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class Component;
class GameObject;
class GlMeshCache;
class Light;
class Material;
class ParticleEffect;
class SkinnedMeshRenderer;
class World;
struct GlMesh;
struct Mesh;

/// Everything one frame draws, gathered from the world once and shared by every camera:
/// the mesh and skinned-mesh renderers with their world matrices (and bone matrices),
/// the playing particle effects, the cameras and the main light. Only active objects and
/// enabled components count. Which components those are is kept between frames while the
/// world's hierarchy and activation versions stay the same; their poses, meshes, materials
/// and lights are read afresh every frame.
class DrawList {
public:
    /// One surface to draw with its first material.
    struct Item {
        const GlMesh* mesh = nullptr;
        const Material* material = nullptr;
        Mat4 model{1.0f};
        glm::mat3 normalMatrix{1.0f};
        /// Skinned items still to be posed: their renderer (bones are read through it); else null.
        const SkinnedMeshRenderer* skin = nullptr;
        int boneOffset = -1;  ///< first of boneCount matrices in `bones` once bonesOf() worked them out; else -1
        int boneCount = 0;
        std::shared_ptr<const Mesh> source;  ///< skinned items: the mesh to pose; else null
        /// Skinned items with a lighter mesh for a distance: that mesh, its upload and
        /// the distance from the viewer beyond which it stands in (0: none).
        std::shared_ptr<const Mesh> farSource;
        const GlMesh* farMesh = nullptr;
        float farDistance = 0.0f;
        /// Skinned items with a lighter mesh for shadow maps: that mesh and its upload, until
        /// posed; then the posed buffer the shadow pass draws instead of `mesh`. Else null.
        std::shared_ptr<const Mesh> shadowSource;
        const GlMesh* shadowMesh = nullptr;
        Vec3 centre{0.0f};   ///< world bounding sphere, valid when `cullable`
        float radius = 0.0f;
        bool cullable = false;
        uint32_t layerMask = 1;
        float drawDistance = 0.0f;  ///< Renderer::drawDistance: > 0 with `cullable` only
        Vec3 halfExtent{0.0f};      ///< world bounds about `centre`, axis-aligned; set with drawDistance
        bool castShadows = true;
        bool receiveShadows = true;
        uint64_t order = 0;  ///< the renderer's component id: ties break in creation order
    };

    /// Clears and gathers `world`; uploads meshes through `meshes` on the way.
    void gather(World& world, GlMeshCache& meshes);
    /// The boneCount bone matrices (mesh to world) of skinned item `item` of `items`, worked
    /// out on the first asking this frame: items nothing draws cost no bone walk.
    const Mat4* bonesOf(Item& item);
    /// World::serial of the world gathered last (unique to each world of the process).
    uint64_t worldSerial() const { return worldSerial_; }

    std::vector<Item> items;
    std::vector<Mat4> bones;                 ///< bone matrices (mesh to world) of the skinned items asked for
    std::vector<ParticleEffect*> effects;    ///< every active, enabled effect
    std::vector<Camera*> cameras;            ///< active, enabled cameras, by depth then creation
    const Light* sun = nullptr;              ///< the brightest active directional light, or null

private:
    /// A component the walk found, with what it is, so a frame need not ask again.
    struct Source {
        enum class Kind { Mesh, Skinned, Effect, Camera, Light } kind;
        Component* component;
    };
    void walk(World& world);

    std::vector<Source> sources_;  ///< in walk order (depth first, creation order)
    /// The bones of the last skinned item gathered this frame and their world matrices
    /// (identity for a null bone), index for index.
    std::vector<GameObject*> lastBones_;
    std::vector<Mat4> lastBoneWorlds_;
    /// The walk's world and its versions; sources_ is valid while they are unchanged.
    uint64_t worldSerial_ = 0, hierarchy_ = ~uint64_t(0), activation_ = ~uint64_t(0);
};

}  // namespace engine
