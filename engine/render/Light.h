#pragma once
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// A light source at its object. Directional lights shine along the object's forward
/// axis from infinitely far; point lights shine in every direction up to `range`; spot
/// lights shine in a cone of `spotAngle` around forward up to `range`.
class Light : public ComponentOf<Light> {
public:
    /// How the light spreads.
    enum class Type { Directional, Point, Spot };

    /// Directional unless set.
    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    /// The light's colour, multiplied by the intensity.
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    /// Brightness multiplier, >= 0.
    float intensity() const { return intensity_; }
    /// Sets the intensity; negative or NaN gives 0.
    void setIntensity(float i);
    /// Whether the light casts shadows.
    bool shadows() const { return shadows_; }
    void setShadows(bool s) { shadows_ = s; }
    /// Frames between redraws of the light's shadow map while the camera that draws it holds
    /// still or moves only a little (1, the default: every frame). Between redraws the
    /// shadows of moving things lag by up to interval - 1 frames; the map is drawn afresh
    /// whenever the camera, its view or the light change more than a little.
    int shadowInterval() const { return shadowInterval_; }
    void setShadowInterval(int frames) { shadowInterval_ = frames < 1 ? 1 : frames; }
    /// Reach of point and spot lights in world units, > 0.
    float range() const { return range_; }
    /// Sets the range; non-positive values are ignored.
    void setRange(float r);
    /// Full cone angle of a spot light in degrees, in [1, 179].
    float spotAngle() const { return spotAngle_; }
    /// Clamped to [1, 179]; NaN is ignored.
    void setSpotAngle(float degrees);

    /// The direction the light travels: the object's forward axis.
    Vec3 direction() const;

private:
    Type type_ = Type::Directional;
    Color color_ = COLOR_WHITE;
    float intensity_ = 1.0f;  ///< >= 0
    bool shadows_ = false;
    int shadowInterval_ = 1;  ///< >= 1
    float range_ = 10.0f;      ///< > 0
    float spotAngle_ = 30.0f;  ///< in [1, 179]
};

}  // namespace engine
