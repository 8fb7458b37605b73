#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace game {

/// Builds a skinned triangle mesh from parts placed on the bones of a skeleton: tubes along
/// a line in one bone's space and ellipsoids. Parts are authored in their bone's own space
/// and carried into mesh space with that bone's bind matrix, so the mesh fits the skeleton
/// whatever pose it had when bound. Each vertex follows its part's bone; a tube's ring may
/// give part of its weight to a second bone, which bends joints smoothly.
class SkinnedMeshBuilder {
public:
    /// One ring of a tube: at fraction `t` of the way from the tube's `a` to `b` (values a
    /// little outside [0, 1] extend the tube), half-widths `rx` along the tube's side axis and
    /// `rz` along its front axis, centre shifted `dz` along the front axis, and `blend` (0 to 1)
    /// of its weight on the tube's blend bone.
    struct Ring {
        float t = 0.0f;
        float rx = 0.1f;
        float rz = 0.1f;
        float blend = 0.0f;
        float dz = 0.0f;
    };
    /// A tube through `rings` (in increasing t) along the line from `a` to `b` in the space of
    /// bone `bone`. `side` and `front` (bone space) orient the rings: rx lies along `side`,
    /// rz along `front`, each made perpendicular to the line. Texture v runs from vStart at
    /// the first ring to vEnd at the last, u once around starting at the back.
    struct Tube {
        int bone = 0;
        engine::Vec3 a{0.0f};
        engine::Vec3 b{0.0f, 1.0f, 0.0f};
        std::vector<Ring> rings;
        int blendBone = -1;  ///< the bone rings with blend > 0 share their weight with
        engine::Vec3 side{1.0f, 0.0f, 0.0f};
        engine::Vec3 front{0.0f, 0.0f, 1.0f};
        bool capStart = true;  ///< closes the first ring
        bool capEnd = true;    ///< closes the last ring
        /// Depth (world units) of an inward rim on an uncapped first or last ring: closes the
        /// gap between a garment's open end and the skin under it, which back-face culling
        /// would otherwise leave see-through. 0: none.
        float lipStart = 0.0f;
        float lipEnd = 0.0f;
        float vStart = 0.0f;
        float vEnd = 1.0f;
    };

    /// `boneToMesh[i]`: bone i's matrix in mesh space at bind time (rigid, no scale); the
    /// mesh's bind poses are their inverses. `sides`: vertices around each ring, >= 3.
    explicit SkinnedMeshBuilder(std::vector<engine::Mat4> boneToMesh, int sides = 14);

    /// Adds a tube; a tube with fewer than two rings or a bone out of range adds nothing.
    void tube(const Tube& t);
    /// Adds an ellipsoid of half-axes `radii` (bone axes) around `centre` in bone `bone`'s
    /// space, following that bone alone; v runs from vStart at the bottom to vEnd at the top.
    /// `sides` (>= 3) overrides the builder's count for small details; 0 keeps it.
    void ellipsoid(int bone, const engine::Vec3& centre, const engine::Vec3& radii, float vStart = 0.0f,
                   float vEnd = 1.0f, int sides = 0);

    /// Number of vertices added so far.
    size_t vertexCount() const { return mesh_.positions.size(); }
    /// The mesh so far, named `name`, with normals, texture coordinates, bone weights and one
    /// bind pose per bone.
    std::shared_ptr<engine::Mesh> build(std::string name) const;

private:
    /// Adds triangle a, b, c, or a, c, b when `swap`: every face turns its front (corners
    /// counter-clockwise on screen, in the left-handed world) outwards, whatever the part's
    /// frame or its bone's handedness.
    void face(uint32_t a, uint32_t b, uint32_t c, bool swap);
    /// True when bone `bone`'s bind matrix mirrors, which reverses every winding it carries.
    bool mirrors(int bone) const;
    /// Adds one vertex in bone space; returns its index.
    uint32_t vertex(int bone, const engine::Vec3& p, const engine::Vec3& n, const engine::Vec2& uv,
                    const engine::BoneWeight& w);

    std::vector<engine::Mat4> boneToMesh_;
    int sides_;
    engine::Mesh mesh_;
};

}  // namespace game
