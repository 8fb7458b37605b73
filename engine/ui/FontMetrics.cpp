/*
 * Adds glyph advances and line heights up into the size of unwrapped text. Both come from the
 * virtual calls of the concrete metrics, while the choice of one or two monospace cells comes from
 * the headless ranges.
 */
#include "engine/ui/FontMetrics.h"

#include "engine/ui/HeadlessFontMetrics.h"

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace engine {

float FontMetrics::runAdvance(char32_t cp, const TextRun& run) const {
    if (!run.monospace) return advance(cp, run.size, run.bold);
    if (cp < 0x20 || cp == 0x7F) return 0.0f;
    const float cell = advance(U'0', run.size, run.bold);
    return HeadlessFontMetrics::isWide(cp) ? 2.0f * cell : cell;
}

FontMetrics::~FontMetrics() = default;

Vec2 FontMetrics::measure(const std::vector<TextRun>& runs, float baseSize, float lineSpacing) const {
    if (runs.empty()) return Vec2(0.0f);
    float widest = 0.0f;
    float height = 0.0f;
    float lineWidth = 0.0f;
    float lineTallest = 0.0f;  // 0: no glyph on this line yet
    auto endLine = [&] {
        widest = std::max(widest, lineWidth);
        // A line without glyphs takes the base size's height, so "a\n\nb" measures three lines,
        // not two.
        height += lineTallest > 0.0f ? lineTallest : lineHeight(baseSize);
        lineWidth = 0.0f;
        lineTallest = 0.0f;
    };
    for (const TextRun& run : runs)
        for (char32_t cp : Utf8::decode(run.text)) {
            if (cp == U'\n') {
                endLine();
                continue;
            }
            lineWidth += runAdvance(cp, run);
            lineTallest = std::max(lineTallest, lineHeight(run.size));
        }
    // The last line has no newline to close it; text ending in "\n" thus gains an empty line.
    endLine();
    return Vec2(widest, height * lineSpacing);
}

}  // namespace engine
