#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/render/Color.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer;

/// A view into the world from its object's transform, looking along the object's forward
/// (+z) with its up (+y) up. Projections follow the left-handed convention: clip-space x
/// right, y up, depth −1 at the near plane and +1 at the far plane. Screen points are in
/// pixels of a given viewport, x to the right and y down from the top-left corner (as the
/// pointer reports them), z the distance in front of the camera along its forward axis.
class Camera : public ComponentOf<Camera> {
public:
    /// The tag that marks the main camera.
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";
    /// What is drawn behind everything before the camera's picture.
    enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

    /// The first active, enabled camera on an object tagged MAIN_CAMERA_TAG, or nullptr.
    static Camera* main(const World& world);

    /// Vertical field of view in degrees, in [1, 179].
    float fieldOfView() const { return fieldOfView_; }
    /// Clamped to [1, 179]; NaN is ignored.
    void setFieldOfView(float degrees);
    /// Near and far clip distances in world units; 0 < near < far.
    float nearClip() const { return near_; }
    float farClip() const { return far_; }
    /// Sets both clip distances; a near <= 0 becomes 0.01 and a far <= near becomes near + 0.01.
    void setClipPlanes(float nearClip, float farClip);
    /// Width / height of the picture, > 0; the renderer sets it to its output's shape.
    float aspect() const { return aspect_; }
    /// Non-positive values are ignored.
    void setAspect(float aspect);
    /// Parallel projection showing `orthographicSize` world units above and below the centre.
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool o) { orthographic_ = o; }
    /// Half the view's height in world units, > 0; non-positive values are ignored.
    float orthographicSize() const { return orthoSize_; }
    void setOrthographicSize(float halfHeight);

    /// The projection: the one set with setProjectionMatrix, else the one computed from
    /// the settings above.
    Mat4 projectionMatrix() const;
    /// Uses `m` until resetProjectionMatrix; the settings above stop mattering meanwhile.
    void setProjectionMatrix(const Mat4& m) { customProjection_ = m; }
    /// Goes back to the projection computed from the settings.
    void resetProjectionMatrix() { customProjection_.reset(); }
    bool hasCustomProjection() const { return customProjection_.has_value(); }
    /// World to camera space (position and rotation only; the object's scale is ignored).
    Mat4 viewMatrix() const;

    /// Where `world` appears in a viewport of `viewport` pixels. Points behind the camera
    /// have z < 0 and their x, y carry no meaning.
    Vec3 worldToScreenPoint(const Vec3& world, const Vec2& viewport) const;
    /// The world point at `screen` (x, y in pixels) and screen.z units in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen, const Vec2& viewport) const;
    /// The ray from the near plane through the screen point, for picking.
    Ray screenPointToRay(const Vec2& screen, const Vec2& viewport) const;

    /// True when `r`'s layer is in the culling mask.
    bool sees(const Renderer& r) const;

    float depth = 0.0f;  ///< cameras draw in increasing depth; a higher one draws over a lower one
    ClearMode clearMode = ClearMode::Sky;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};  ///< used by ClearMode::SolidColor
    uint32_t cullingMask = 0xffffffffu;            ///< bit n set: renderers on layer n are drawn
    std::shared_ptr<RenderTarget> targetTexture;   ///< null: the window
    /// A camera with a target draws on every n-th frame the renderer makes (values below 1
    /// count as 1); in between its target keeps the last picture.
    int drawInterval = 1;

private:
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float aspect_ = 16.0f / 9.0f;
    bool orthographic_ = false;
    float orthoSize_ = 5.0f;  ///< > 0
    std::optional<Mat4> customProjection_;
};

}  // namespace engine
