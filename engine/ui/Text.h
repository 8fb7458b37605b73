#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextRun.h"

namespace engine {

/// A text label drawn in its object's rect. With richText on, the markup of RichText
/// styles the words and is never shown; the label's own colour, size and bold are the
/// style of untagged text. Line breaks are "\n"; nothing wraps.
/// Not a pointer target unless raycastTarget is turned on (labels sit on buttons).
class Text : public ComponentOf<Text, Graphic> {
public:
    /// Where the text block sits in the rect.
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    /// Empty, black, 32 px, rich text on, not a pointer target.
    Text();
    /// Copies text and style (a component copy, see ComponentOf).
    Text(const Text&) = default;

    /// Font size of untagged text, canvas pixels, > 0.
    float fontSize = 32.0f;
    /// Bold for untagged text.
    bool bold = false;
    /// Lays every character in a fixed cell: the width of a digit, two for East Asian wide
    /// characters, so padded columns and changing figures stay put.
    bool monospace = false;
    /// Placement of the text block in the rect.
    Alignment alignment = Alignment::UpperLeft;
    /// Markup is parsed (true) or shown as written (false).
    bool richText = true;
    /// Line distance as a multiple of the font's line height, > 0.
    float lineSpacing = 1.0f;

    /// The label text as set, markup included (UTF-8).
    const std::string& text() const { return text_; }
    /// Replaces the label text (UTF-8).
    void setText(std::string text);
    /// The text split into styled runs, as it is drawn. Valid until the text or the style
    /// fields change.
    const std::vector<TextRun>& runs() const;
    /// The text as shown: markup removed (or, with richText off, the text as set).
    std::string plainText() const;
    /// Width and height of the shown text without wrapping, canvas pixels, measured by `m`.
    Vec2 preferredSize(const FontMetrics& m) const;
    /// The same with the world's interface metrics (UiSystem::fontMetrics); needs an object.
    Vec2 preferredSize() const;

private:
    std::string text_;
    // Parsed runs and the style they were parsed with; reparsed when either differs.
    mutable std::vector<TextRun> runs_;
    mutable bool runsValid_ = false;
    mutable TextRun runsStyle_;
    mutable bool runsRich_ = true;
};

}  // namespace engine
