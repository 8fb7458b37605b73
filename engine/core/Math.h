#pragma once
// Vector maths on glm with the world conventions the game relies on:
// left-handed, y up, z forward, x right; angles in degrees; Euler angles
// applied z, then x, then y, and read back in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// World axes.
inline constexpr Vec3 VEC_UP{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 VEC_FORWARD{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 VEC_RIGHT{1.0f, 0.0f, 0.0f};
inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

/// Identity rotation.
Quat quatIdentity();
/// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat quatFromEuler(const Vec3& eulerDegrees);
/// Euler angles in degrees of `q`, each in [0, 360); inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
/// eulerFromQuat(q).x alone, bit for bit, without working out the other two angles.
float eulerXFromQuat(const Quat& q);
/// eulerFromQuat(q) with its y replaced by `yaw`: x and z bit for bit, without the yaw.
Vec3 eulerFromQuatWithYaw(const Quat& q, float yaw);
/// Rotation of `degrees` about `axis` (need not be normalised; zero axis gives identity).
Quat quatAngleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward (z) is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives identity.
Quat quatLookRotation(const Vec3& forward, const Vec3& up = VEC_UP);
/// Angle in degrees between two rotations, in [0, 180].
float quatAngle(const Quat& a, const Quat& b);

/// Unsigned angle in degrees between two vectors, in [0, 180]; 0 when either is zero.
float vecAngle(const Vec3& a, const Vec3& b);
/// Length of `v`.
float vecLength(const Vec3& v);
/// `v` scaled to length 1; zero stays zero.
Vec3 vecNormalized(const Vec3& v);
/// Distance between two points.
float vecDistance(const Vec3& a, const Vec3& b);
/// Linear interpolation with t clamped to [0, 1].
Vec3 vecLerp(const Vec3& a, const Vec3& b, float t);
/// Moves `current` towards `target` by at most `maxDelta` units.
Vec3 vecMoveTowards(const Vec3& current, const Vec3& target, float maxDelta);

/// Clamp helpers and scalar interpolation.
float clampf(float v, float lo, float hi);
float clamp01(float v);
float lerpf(float a, float b, float t);
/// Interpolation between two angles in degrees the short way round, t clamped to [0, 1].
float lerpAngle(float a, float b, float t);
/// Moves `current` towards `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
/// Shortest signed difference target - current in degrees, in (-180, 180].
float deltaAngle(float current, float target);
/// Interpolated rotation, t clamped to [0, 1].
Quat quatSlerp(const Quat& a, const Quat& b, float t);
/// Rotates `from` towards `to` by at most `maxDegrees`.
Quat quatRotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Vector rotated by `q`.
Vec3 rotate(const Quat& q, const Vec3& v);

}  // namespace engine
