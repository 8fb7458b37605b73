#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/TextRun.h"

namespace engine {

/// How wide glyphs are and how tall lines are, in canvas pixels: the one place the
/// interface model asks a font, so labels measure the same with a real face or none.
class FontMetrics {
public:
    /// Metrics are used through this interface.
    virtual ~FontMetrics();
    /// Horizontal advance of code point `cp` at font size `size` (pixels), >= 0.
    virtual float advance(char32_t cp, float size, bool bold) const = 0;
    /// The advance `cp` takes in `run`: its own, or in a monospace run its cell: the width
    /// of "0" at the run's size, twice that for East Asian wide characters; 0 for controls.
    float runAdvance(char32_t cp, const TextRun& run) const;
    /// Distance between two baselines at font size `size` (pixels), > 0 for size > 0.
    virtual float lineHeight(float size) const = 0;

    /// Size of `runs` laid out without wrapping: width of the widest line and the sum
    /// of the line heights (each line as tall as its largest run, a line without text
    /// as tall as `baseSize`), times `lineSpacing`. Lines break at "\n" only; no runs
    /// measure (0, 0).
    Vec2 measure(const std::vector<TextRun>& runs, float baseSize, float lineSpacing = 1.0f) const;
};

}  // namespace engine
