#pragma once
#include "engine/core/Math.h"

namespace engine {

/// The six clip planes of a view-projection (GL clip space: -w <= x, y, z <= w), normalised,
/// for testing bounding spheres against a camera's or a light's view.
struct Frustum {
    Vec4 planes[6];

    /// The planes of `viewProjection`.
    static Frustum of(const Mat4& viewProjection);
    /// False only when the sphere at `centre` of `radius` lies wholly outside a plane.
    bool sphereVisible(const Vec3& centre, float radius) const;
    /// False only when the sphere at `centre` of `radius`, swept `length` along the unit
    /// `direction`, stays wholly outside one plane: what a caster in a light travelling
    /// along `direction` can shade lies within that sweep.
    bool sweptSphereVisible(const Vec3& centre, float radius, const Vec3& direction, float length) const;
    /// Signed distance of `point` from plane `i` (0..5: left, right, bottom, top, near, far),
    /// positive on the inside.
    float distance(int i, const Vec3& point) const { return glm::dot(Vec3(planes[i]), point) + planes[i].w; }
};

}  // namespace engine
