/*
 * Keeps a label's text and splits it into styled runs only when they are asked for. The plain text
 * and the preferred size are both derived from that one cached list.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RichText.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Text::Text() {
    color = COLOR_BLACK;
    raycastTarget = false;
}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    runsValid_ = false;
}

const std::vector<TextRun>& Text::runs() const {
    TextRun style;
    style.color = color;
    style.size = fontSize;
    style.bold = bold;
    style.monospace = monospace;
    // The style fields are public and change without notice, so the cache is compared with them on
    // every call; setText only has to clear runsValid_.
    if (runsValid_ && style.sameStyle(runsStyle_) && runsRich_ == richText) return runs_;
    runsStyle_ = style;
    runsRich_ = richText;
    runsValid_ = true;
    if (richText) {
        runs_ = RichText::parse(text_, style);
    } else {
        runs_.clear();
        if (!text_.empty()) {
            style.text = text_;
            runs_.push_back(std::move(style));
        }
    }
    return runs_;
}

std::string Text::plainText() const {
    std::string out;
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

Vec2 Text::preferredSize(const FontMetrics& m) const { return m.measure(runs(), fontSize, lineSpacing); }

Vec2 Text::preferredSize() const { return preferredSize(UiSystem::of(world()).fontMetrics()); }

}  // namespace engine
