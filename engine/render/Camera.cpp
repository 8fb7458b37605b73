/*
 * Maps between world space and viewport pixels with a projection, custom or built from the lens
 * settings, and a view matrix taken from the object's transform. Both matrices are computed anew
 * on each call, so a setter or a moved object takes effect at once. worldToScreenPoint applies
 * their product, screenPointToRay inverts it, and screenToWorldPoint follows that ray to a
 * requested depth.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr float MIN_NEAR = 0.01f;
constexpr float MIN_W = 1e-6f;  // keeps the perspective divide finite for points on the camera plane
}  // namespace

Camera* Camera::main(const World& world) {
    for (GameObject* o : world.findObjectsWithTag(MAIN_CAMERA_TAG))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::setFieldOfView(float degrees) {
    if (!std::isnan(degrees)) fieldOfView_ = clampf(degrees, 1.0f, 179.0f);
}

void Camera::setClipPlanes(float nearClip, float farClip) {
    // Near is settled first because far is checked against the stored value: (5, 2) gives 5 and
    // 5.01. A NaN fails either comparison and takes the fallback.
    near_ = nearClip > 0.0f ? nearClip : MIN_NEAR;
    far_ = farClip > near_ ? farClip : near_ + MIN_NEAR;
}

void Camera::setAspect(float aspect) {
    if (aspect > 0.0f) aspect_ = aspect;
}

void Camera::setOrthographicSize(float halfHeight) {
    if (halfHeight > 0.0f) orthoSize_ = halfHeight;
}

Mat4 Camera::projectionMatrix() const {
    if (customProjection_) return *customProjection_;
    if (orthographic_) {
        float h = orthoSize_;
        float w = h * aspect_;
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    return glm::perspectiveLH_NO(fieldOfView_ * DEG2RAD, aspect_, near_, far_);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Leaving scale out keeps view-space z in world units, which worldToScreenPoint returns as its
    // depth.
    Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& viewport) const {
    Vec4 clip = viewProjection() * Vec4(world, 1.0f);
    float w = std::abs(clip.w) < MIN_W ? (clip.w < 0.0f ? -MIN_W : MIN_W) : clip.w;
    Vec2 ndc(clip.x / w, clip.y / w);
    // Clip w cannot serve as the depth, since a parallel projection leaves it at 1.
    float depthAhead = (viewMatrix() * Vec4(world, 1.0f)).z;
    return Vec3((ndc.x + 1.0f) * 0.5f * viewport.x, (1.0f - ndc.y) * 0.5f * viewport.y, depthAhead);
}

Ray Camera::screenPointToRay(const Vec2& screen, const Vec2& viewport) const {
    Vec2 ndc(viewport.x > 0.0f ? screen.x / viewport.x * 2.0f - 1.0f : 0.0f,
             viewport.y > 0.0f ? 1.0f - screen.y / viewport.y * 2.0f : 0.0f);
    Mat4 inv = glm::inverse(viewProjection());
    // Unprojecting the pixel at both depth ends gives two points on its line of sight, for
    // perspective and parallel views alike.
    Vec4 nearH = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farH = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 nearP = Vec3(nearH) / nearH.w;
    Vec3 farP = Vec3(farH) / farH.w;
    Ray r;
    r.origin = nearP;
    r.direction = vecNormalized(farP - nearP);
    if (vecLength(r.direction) == 0.0f) r.direction = transform().forward();
    return r;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen, const Vec2& viewport) const {
    Ray r = screenPointToRay(Vec2(screen.x, screen.y), viewport);
    // Walk along the ray until the point lies screen.z in front of the camera plane.
    Vec3 fwd = transform().forward();
    float along = glm::dot(r.direction, fwd);
    float ahead = glm::dot(r.origin - transform().position(), fwd);
    if (std::abs(along) < MIN_W) return r.origin;
    // Dividing by the cosine turns forward depth into ray length: z 10, ahead 0.3 and along 0.8
    // give 12.125.
    return r.at((screen.z - ahead) / along);
}

bool Camera::sees(const Renderer& r) const { return (cullingMask & r.layerMask()) != 0; }

}  // namespace engine
