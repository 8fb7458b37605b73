#pragma once
#include "engine/core/Math.h"

namespace engine {

/// A half-line in world space.
struct Ray {
    Vec3 origin{0.0f};  ///< where the ray starts
    Vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length

    /// The point `distance` units along the ray.
    Vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
