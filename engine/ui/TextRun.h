#pragma once
#include <string>

#include "engine/render/Color.h"

namespace engine {

/// A stretch of label text drawn in one style, the unit a renderer draws and a
/// FontMetrics measures. The text is UTF-8 and may hold line breaks ("\n").
struct TextRun {
    /// UTF-8, possibly with "\n".
    std::string text;
    /// RGBA, alpha already multiplied by the label's.
    Color color;
    /// Font size in canvas pixels, > 0.
    float size = 32.0f;
    /// Bold face.
    bool bold = false;
    /// Italic face.
    bool italic = false;
    /// Every character in a fixed cell (see FontMetrics::runAdvance), so columns line up.
    bool monospace = false;

    /// Same text and style.
    bool operator==(const TextRun& o) const = default;
    /// Same style, text aside: such neighbours merge into one run.
    bool sameStyle(const TextRun& o) const {
        return color == o.color && size == o.size && bold == o.bold && italic == o.italic && monospace == o.monospace;
    }
};

}  // namespace engine
