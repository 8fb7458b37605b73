#include "engine/ui/HeadlessFontMetrics.h"

namespace engine {

bool HeadlessFontMetrics::isWide(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range WIDE[] = {
        {0x1100, 0x115F},   // Hangul Jamo leading consonants
        {0x2E80, 0x303E},   // CJK radicals, symbols and punctuation
        {0x3041, 0x33FF},   // kana, bopomofo, CJK compatibility
        {0x3400, 0x4DBF},   // CJK extension A
        {0x4E00, 0x9FFF},   // CJK unified ideographs
        {0xA000, 0xA4CF},   // Yi
        {0xAC00, 0xD7A3},   // Hangul syllables
        {0xF900, 0xFAFF},   // CJK compatibility ideographs
        {0xFE30, 0xFE4F},   // CJK compatibility forms
        {0xFF00, 0xFF60},   // full-width forms
        {0xFFE0, 0xFFE6},   // full-width signs
        {0x20000, 0x3FFFD}, // CJK extensions B and later
    };
    for (const Range& r : WIDE)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

float HeadlessFontMetrics::advance(char32_t cp, float size, bool bold) const {
    (void)bold;
    if (cp < 0x20 || cp == 0x7F) return 0.0f;
    return isWide(cp) ? size : size * 0.5f;
}

float HeadlessFontMetrics::lineHeight(float size) const { return size * LINE_HEIGHT_FACTOR; }

}  // namespace engine
