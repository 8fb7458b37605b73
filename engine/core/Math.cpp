#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat quatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat quatAngleAxis(float degrees, const Vec3& axis) {
    float len = glm::length(axis);
    if (len <= 0.0f) return quatIdentity();
    return glm::angleAxis(degrees * DEG2RAD, axis / len);
}

// A turn about one of the unit axes, as quatAngleAxis builds it (the axis divided by its
// length 1 is itself). At ±0 degrees the half angle is that same zero, whose cosine is exactly
// 1 and whose sine is exactly itself, so the parts are 1 and the unit axis times that zero (all
// three that zero) without the library call: most bones and bodies turn about one axis only,
// and an angle read back from a level body is -0.
static Quat eulerPart(float degrees, const Vec3& unitAxis) {
    if (degrees != 0.0f) return glm::angleAxis(degrees * DEG2RAD, unitAxis);
    return std::signbit(degrees) ? Quat(1.0f, -0.0f, -0.0f, -0.0f) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Quat quatFromEuler(const Vec3& e) {
    // z first, then x, then y: q = qy * qx * qz.
    return eulerPart(e.y, VEC_UP) * eulerPart(e.x, VEC_RIGHT) * eulerPart(e.z, VEC_FORWARD);
}

// asin(±0) is that zero and atan2(±0, x) is that zero for any x > 0, exactly: a rotation
// about one axis only hands these zeros to the other angles, so they skip the library call.
static float asinOf(float s) { return s == 0.0f ? s : std::asin(s); }
static float atan2Of(float y, float x) { return y == 0.0f && x > 0.0f ? y : std::atan2(y, x); }

static float wrap360(float deg) {
    // fmod of a value already inside (-360, 360) is that value.
    float r = std::fabs(deg) < 360.0f ? deg : std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// -sin(x) of q's rotation matrix R = Ry * Rx * Rz (row 1, column 2), clamped to [-1, 1];
// `m` is that matrix, m[c][r] in glm's column-major layout.
static float sinPitch(const glm::mat3& m) { return std::clamp(-m[2][1], -1.0f, 1.0f); }

float eulerXFromQuat(const Quat& qIn) {
    // The same operations as eulerFromQuat's x, so the same bits.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    return wrap360(asinOf(sinPitch(m)) * RAD2DEG);
}

Vec3 eulerFromQuatWithYaw(const Quat& qIn, float yaw) {
    // The same operations as eulerFromQuat's x and z, so the same bits.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = sinPitch(m);
    const float z = std::fabs(sx) < 0.9999f ? atan2Of(m[0][1], m[1][1]) : 0.0f;
    return Vec3(wrap360(asinOf(sx) * RAD2DEG), yaw, wrap360(z * RAD2DEG));
}

Vec3 eulerFromQuat(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    float sx = sinPitch(m);
    float x = asinOf(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = atan2Of(m[2][0], m[2][2]);
        z = atan2Of(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = atan2Of(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(wrap360(x * RAD2DEG), wrap360(y * RAD2DEG), wrap360(z * RAD2DEG));
}

Quat quatLookRotation(const Vec3& forward, const Vec3& up) {
    float fl = glm::length(forward);
    if (fl <= 1e-9f) return quatIdentity();
    Vec3 f = forward / fl;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) <= 1e-6f) {
        // Forward parallel to up: pick any perpendicular right axis.
        r = glm::cross(std::fabs(f.x) < 0.9f ? VEC_RIGHT : VEC_FORWARD, f);
        r = glm::cross(f, glm::cross(r, f));
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float quatAngle(const Quat& a, const Quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * RAD2DEG;
}

float vecAngle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la <= 1e-15f || lb <= 1e-15f) return 0.0f;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * RAD2DEG;
}

float vecLength(const Vec3& v) { return glm::length(v); }

Vec3 vecNormalized(const Vec3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0.0f);
}

float vecDistance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 vecLerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

Vec3 vecMoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float l = glm::length(d);
    if (l <= maxDelta || l == 0.0f) return target;
    return current + d / l * maxDelta;
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clampf(v, 0.0f, 1.0f); }
float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float deltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Quat quatSlerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat quatRotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = quatAngle(from, to);
    if (angle <= 0.0f) return to;
    return quatSlerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 rotate(const Quat& q, const Vec3& v) { return q * v; }

}  // namespace engine
