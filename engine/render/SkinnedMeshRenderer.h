#pragma once
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class GameObject;

/// Draws a mesh deformed by a skeleton: each vertex follows up to four bones by weight.
/// Bones are scene objects, usually inside the same tree; a copy of the tree drives the
/// copy's mesh with the copied bones.
class SkinnedMeshRenderer : public ComponentOf<SkinnedMeshRenderer, Renderer> {
public:
    /// Per bone i: mesh space to world space as the bone stands now (the bone's world
    /// matrix × bind pose i). A missing bone stands at this object's transform; a missing
    /// bind pose counts as identity. Empty without a mesh.
    std::vector<Mat4> boneMatrices() const;
    /// World positions of the mesh's vertices as the bones pose them; without bone weights
    /// the vertices follow this object's transform.
    std::vector<Vec3> skinnedPositions() const;

    /// Bones and the root bone follow a copied tree.
    void remapReferences(const CloneMap& map) override;

    std::shared_ptr<Mesh> sharedMesh;  ///< with bone weights and bind poses; shared by copies
    std::vector<GameObject*> bones;    ///< index i matches BoneWeight::index and Mesh::bindPoses; entries may be null
    GameObject* rootBone = nullptr;    ///< the skeleton's root, for bounds; may be null
    /// A sphere in this object's space that holds the mesh in every pose it takes, so a
    /// renderer may skip it when the sphere is out of view; radius 0 (the default): never skipped.
    Vec3 boundsCentre{0.0f};
    float boundsRadius = 0.0f;  ///< >= 0
    /// A lighter mesh drawn instead of sharedMesh while the bounds' centre lies further than
    /// farDistance (world units) from the main camera; the same bones and bind poses. Null
    /// or farDistance 0 (the default), or no bounds: sharedMesh at every distance.
    std::shared_ptr<Mesh> farMesh;
    float farDistance = 0.0f;
    /// A lighter mesh drawn in place of the one shown into shadow maps (with castShadows), at
    /// every distance; the same bones and bind poses. It may outline more than this layer
    /// (other layers of the figure then cast nothing). Null (the default): the shown mesh.
    std::shared_ptr<Mesh> shadowMesh;
};

}  // namespace engine
