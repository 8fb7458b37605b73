#pragma once
#include "engine/ui/FontMetrics.h"

namespace engine {

/// Fixed advances for runs without a font: East Asian wide and full-width characters
/// one font size wide, everything else half; control characters zero. Lines are
/// LINE_HEIGHT_FACTOR × the font size tall. Bold does not change a width.
class HeadlessFontMetrics : public FontMetrics {
public:
    /// Line height as a multiple of the font size.
    static constexpr float LINE_HEIGHT_FACTOR = 1.2f;

    /// `size` for wide characters, `size` / 2 for others, 0 for control characters.
    float advance(char32_t cp, float size, bool bold) const override;
    /// `size` × LINE_HEIGHT_FACTOR.
    float lineHeight(float size) const override;
    /// True for the East Asian wide and full-width ranges (CJK ideographs, kana,
    /// Hangul, CJK punctuation, full-width forms).
    static bool isWide(char32_t cp);
};

}  // namespace engine
