#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace game {

/// Builds a static triangle mesh (positions, normals, texture coordinates) from simple
/// parts: quads, boxes, cylinders, spheres and flat strips. Each part is placed by the
/// builder's current transform, so one mesh can hold many placed copies of a part.
class MeshBuilder {
public:
    /// Places every part added from now on (points and normals); identity at first.
    void setTransform(const engine::Mat4& m) { transform_ = m; }
    const engine::Mat4& transform() const { return transform_; }
    /// Gives every vertex added from now on texture coordinate `uv` (one texel of an atlas
    /// colours a whole part); clearSolidUv goes back to each part's own mapping.
    void setSolidUv(const engine::Vec2& uv) {
        solidUv_ = uv;
        hasSolidUv_ = true;
    }
    void clearSolidUv() { hasSolidUv_ = false; }

    /// A quad a, b, c, d (in order round its edge) facing `normal`; uvs at the corners.
    void quad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
              const engine::Vec3& normal, const engine::Vec2& uvA = {0, 0}, const engine::Vec2& uvB = {1, 0},
              const engine::Vec2& uvC = {1, 1}, const engine::Vec2& uvD = {0, 1});
    /// A triangle a, b, c (in the winding quad() uses) facing `normal`, at the solid uv or (0, 0).
    void triangle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& normal);
    /// An axis-aligned box of full extents `size` around `centre`; each face maps the whole texture.
    void box(const engine::Vec3& centre, const engine::Vec3& size);
    /// An upright cylinder from `base` up `height`, capped at both ends.
    void cylinder(const engine::Vec3& base, float radius, float height, int sides = 12);
    /// A sphere of `radius` around `centre`.
    void sphere(const engine::Vec3& centre, float radius, int sides = 12);
    /// A flat band between the polylines `left` and `right` (same length, >= 2 points), facing
    /// `normal`; u runs from uLeft to uRight across it, v along it from `v`.
    void strip(const std::vector<engine::Vec3>& left, const std::vector<engine::Vec3>& right,
               const std::vector<float>& v, float uLeft, float uRight, const engine::Vec3& normal);
    /// The same band with a normal for each pair of points (`normals` as long as the lines):
    /// a band that bends, such as a wall round a curve.
    void strip(const std::vector<engine::Vec3>& left, const std::vector<engine::Vec3>& right,
               const std::vector<float>& v, float uLeft, float uRight, const std::vector<engine::Vec3>& normals);
    /// A convex fan round `centre` through the closed outline `rim`, facing `normal`; uv is
    /// the point's x and z divided by `uvScale`.
    void fan(const engine::Vec3& centre, const std::vector<engine::Vec3>& rim, const engine::Vec3& normal,
             float uvScale);

    /// Number of vertices added so far.
    size_t vertexCount() const { return mesh_.positions.size(); }
    /// The mesh so far, named `name`.
    std::shared_ptr<engine::Mesh> build(std::string name) const;

private:
    uint32_t vertex(const engine::Vec3& p, const engine::Vec3& n, const engine::Vec2& uv);

    engine::Mat4 transform_{1.0f};
    engine::Vec2 solidUv_{0.0f};
    bool hasSolidUv_ = false;
    engine::Mesh mesh_;
};

}  // namespace game
