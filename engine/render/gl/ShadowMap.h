#pragma once
#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace engine {

/// The directional light's depth picture: a square depth texture with hardware depth
/// comparison, covering a box of the world around the part of the scene the camera
/// looks at. Needs a current OpenGL context; owns its objects.
class ShadowMap {
public:
    /// Texels along each side.
    static constexpr int SIZE = 1024;
    /// Half the side of the covered square, world units (a few racers' lengths around the view).
    static constexpr float HALF_EXTENT = 30.0f;

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    /// Creates the texture and framebuffer once; false when the driver refuses.
    bool ensure();
    /// Fits the light's view to the region ahead of a camera at `cameraPos` looking along
    /// `cameraForward`, for light travelling along `lightDir`; snapped to whole texels so
    /// the shadows do not shimmer as the camera moves.
    void fit(const Vec3& cameraPos, const Vec3& cameraForward, const Vec3& lightDir);
    /// Binds the framebuffer, clears the depth and sets the viewport.
    void beginPass() const;
    /// World to the light's clip space, as fitted.
    const Mat4& lightViewProj() const { return viewProj_; }
    /// How far below height 0 (the ground fit() centres the box on) receivers are looked
    /// for, world units: a caster's shadow is followed down to there and no further.
    static constexpr float RECEIVERS_BELOW = 1.0f;
    /// Distance along the light from `point` down to RECEIVERS_BELOW under the ground
    /// (negative when `point` lies lower; the light's whole depth when it does not fall):
    /// how far the shadow of something at `point` can reach, world units.
    float reachFrom(const Vec3& point) const;
    /// The depth texture (compare mode on, for sampler2DShadow).
    GLuint texture() const { return depth_; }

private:
    GLuint fbo_ = 0;
    GLuint depth_ = 0;
    Mat4 viewProj_{1.0f};
    Vec3 dir_{0.0f, -1.0f, 0.0f};  ///< unit direction the light travels, as fitted
};

}  // namespace engine
