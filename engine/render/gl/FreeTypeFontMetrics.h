#pragma once
#include <memory>

#include "engine/ui/FontMetrics.h"

namespace engine {

class FontLibrary;

/// Interface metrics from the real faces: unhinted advances of each character's face
/// (default or fallback) scaled to the font size, bold a little wider, and the default
/// face's line height. Labels measured with it match what the renderer draws.
class FreeTypeFontMetrics : public FontMetrics {
public:
    /// Measures with `fonts`, which it shares.
    explicit FreeTypeFontMetrics(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}

    float advance(char32_t cp, float size, bool bold) const override;
    float lineHeight(float size) const override;
    /// The baseline's distance below a line's top, canvas pixels.
    float ascender(float size) const;
    /// The faces measured with.
    FontLibrary& fonts() const { return *fonts_; }

private:
    std::shared_ptr<FontLibrary> fonts_;
};

}  // namespace engine
