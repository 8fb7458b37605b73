#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine {

class Collider;
struct Mesh;

/// Which collider type a shape was built for.
enum class ShapeKind { None, Box, Sphere, Capsule, Mesh, Plane };

/// Everything a collider's Bullet shape depends on. Two equal keys give the same
/// shape, so a collider is rebuilt exactly when its key changes.
struct ShapeKey {
    ShapeKind kind = ShapeKind::None;
    Vec3 dims{0.0f};   ///< box size; (radius, height, direction) for capsules; (radius, 0, 0) for spheres
    Vec3 scale{1.0f};  ///< scale applied on top of the collider's own sizes (1 for planes)
    const Mesh* mesh = nullptr;
    bool operator==(const ShapeKey&) const = default;
};

/// Triangle data a mesh shape refers to: the mesh's positions with the scale baked in.
/// Must outlive the shape built on it.
struct MeshShapeData {
    std::shared_ptr<const Mesh> mesh;       ///< kept for texture coordinates
    std::vector<float> vertices;            ///< x, y, z per vertex, scaled, collider-local
    std::vector<int> indices;               ///< three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> array;
    MeshShapeData();
    ~MeshShapeData();
    /// Scaled position of vertex `i`.
    Vec3 vertex(int i) const { return Vec3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]); }
};

/// Builds Bullet shapes for colliders. Sizes are collider-local and multiplied by
/// the scale the caller passes (the collider's scale relative to its host frame).
class ShapeBuilder {
public:
    /// The key of `c` (whose type is `kind`) at `scale`; kind None for a collider that cannot be simulated
    /// (a mesh collider without triangles).
    static ShapeKey keyOf(const Collider& c, ShapeKind kind, const Vec3& scale);
    /// The same as keyOf(c, kind, key.scale) == key, without making the key: true while the
    /// collider's sizes are those `key` was made from. Asked for every collider every step.
    static bool fits(const Collider& c, ShapeKind kind, const ShapeKey& key);
    /// A new shape for `key`; for meshes also fills `meshData`, which the shape refers to.
    /// Returns nullptr for kind None.
    static std::unique_ptr<btCollisionShape> build(const ShapeKey& key, const Collider& c,
                                                   std::unique_ptr<MeshShapeData>& meshData);
    /// True for kinds that are always static (never part of a body's compound).
    static bool isStaticOnly(ShapeKind k) { return k == ShapeKind::Mesh || k == ShapeKind::Plane; }
    /// The kind of collider `c` is, from its type alone.
    static ShapeKind kindOf(const Collider& c);
};

}  // namespace engine
