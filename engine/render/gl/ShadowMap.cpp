/*
 * Keeps a depth-only framebuffer and fits an orthographic light view over the ground ahead of the
 * camera. ensure has to succeed before beginPass has a target, and fit has to run before
 * lightViewProj and reachFrom describe the current light. beginPass leaves its framebuffer and
 * viewport set, so the caller restores its own.
 */
#include "engine/render/gl/ShadowMap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
constexpr float DEPTH_RANGE = 400.0f;  ///< world units from the light's eye to its far plane
}

ShadowMap::~ShadowMap() {
    if (depth_) glDeleteTextures(1, &depth_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

bool ShadowMap::ensure() {
    if (fbo_) return true;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SIZE, SIZE, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Linear filtering together with the compare mode makes one lookup blend neighbouring
    // comparison results, which SURFACE_FS relies on for soft edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise GL
    // may report the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void ShadowMap::fit(const Vec3& cameraPos, const Vec3& cameraForward, const Vec3& lightDir) {
    Vec3 flat(cameraForward.x, 0.0f, cameraForward.z);
    // A camera looking straight up or down has no ground direction; the box then stays centred
    // under it.
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0.0f);
    // The centre moves 21 units ahead, so under an overhead light the square runs from about 9
    // behind to 51 ahead.
    Vec3 centre = cameraPos + flat * (HALF_EXTENT * 0.7f);
    centre.y = 0.0f;
    const Vec3 dir = glm::length(lightDir) > 1e-6f ? glm::normalize(lightDir) : Vec3(0.0f, -1.0f, 0.0f);
    // lookAt breaks down when up is parallel to the view, so a steep light takes another axis.
    const Vec3 up = std::abs(dir.y) > 0.95f ? VEC_FORWARD : VEC_UP;
    Mat4 view = glm::lookAtLH(Vec3(0.0f), dir, up);
    // Snap the centre to the texel grid in the light's space.
    const float texel = 2.0f * HALF_EXTENT / float(SIZE);
    // The view looks from the origin, so the texel grid stays put while the camera moves. A texel
    // is 60 / 1024, about 0.0586 units: an x of 1.0 snaps to 17 texels, about 0.996.
    Vec4 c = view * Vec4(centre, 1.0f);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Mat4 proj = glm::orthoLH_NO(c.x - HALF_EXTENT, c.x + HALF_EXTENT, c.y - HALF_EXTENT, c.y + HALF_EXTENT,
                                      c.z - DEPTH_RANGE * 0.5f, c.z + DEPTH_RANGE * 0.5f);
    viewProj_ = proj * view;
    dir_ = dir;
}

float ShadowMap::reachFrom(const Vec3& point) const {
    // A light that barely falls throws shadows along the ground as far as its box is deep.
    if (dir_.y > -1e-3f) return DEPTH_RANGE;
    // From height 4 with dir_.y = -0.5 the shadow travels (4 + 1) / 0.5 = 10 units.
    return (point.y + RECEIVERS_BELOW) / -dir_.y;
}

void ShadowMap::beginPass() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, SIZE, SIZE);
    // glClear obeys the depth mask, so depth writes must be enabled when the pass begins.
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
