/*
 * Scales the font library's metrics, held at 1 pixel per em, by the font size; a negative size
 * measures 0.
 */
#include "engine/render/gl/FreeTypeFontMetrics.h"

#include <algorithm>

#include "engine/render/gl/FontLibrary.h"

namespace engine {

float FreeTypeFontMetrics::advance(char32_t cp, float size, bool bold) const {
    return std::max(size, 0.0f) * fonts_->unitAdvance(cp, bold);
}

float FreeTypeFontMetrics::lineHeight(float size) const { return std::max(size, 0.0f) * fonts_->unitLineHeight(); }

float FreeTypeFontMetrics::ascender(float size) const {
    // The face's ascender-to-descender box sits centred in the line.
    const float box = fonts_->unitAscender() - fonts_->unitDescender();
    // With 0.8, -0.2 and 1.2 the box is 1.0, so half the spare 0.2 gives 0.9.
    return std::max(size, 0.0f) * (fonts_->unitAscender() + (fonts_->unitLineHeight() - box) * 0.5f);
}

}  // namespace engine
