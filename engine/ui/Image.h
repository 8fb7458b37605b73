#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// A coloured rectangle, optionally textured with a named sprite, filling its
/// object's rect. A pointer target by default.
class Image : public ComponentOf<Image, Graphic> {
public:
    /// How the sprite covers the rect.
    enum class Type {
        Simple,  ///< stretched over the rect
        Sliced,  ///< corners kept, edges and centre stretched (rounded panels)
        Filled,  ///< only the fillAmount part along fillMethod is drawn
    };
    /// Direction a Filled image grows in.
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    /// Sprite or texture name the renderer resolves; empty: plain colour.
    std::string sprite;
    /// How the sprite covers the rect.
    Type type = Type::Simple;
    /// Direction of a Filled image.
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Keep the sprite's aspect ratio inside the rect when drawing.
    bool preserveAspect = false;

    /// Drawn fraction of a Filled image, in [0, 1].
    float fillAmount() const { return fillAmount_; }
    /// Sets it, clamped to [0, 1] (NaN gives 0).
    void setFillAmount(float f);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
