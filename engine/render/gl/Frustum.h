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
};

}  // namespace engine
