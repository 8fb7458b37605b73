#pragma once
// Conversions between our glm types and Bullet's. Bullet is built in single
// precision here, so every conversion is an exact float copy.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace engine {

/// Vec3 to btVector3, exact.
inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
/// btVector3 to Vec3, exact.
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
/// Quat (w, x, y, z) to btQuaternion (x, y, z, w), exact.
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
/// btQuaternion to Quat, exact.
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
/// A rigid pose from a position and a rotation.
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace engine
