#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/TextRun.h"

namespace engine {

/// The rich-text markup of labels: `<b>`, `<i>`, `<color=V>` (a colour name, #rrggbb
/// or #rrggbbaa, optionally in double quotes), `<size=N>` (pixels, > 0), each closed by
/// `</b>`, `</i>`, `</color>`, `</size>`, nested freely. Tag names and colour names
/// ignore case. A closing tag closes the latest open tag of its own kind; a tag that
/// is unknown, malformed or left unpaired is shown as plain text.
class RichText {
public:
    /// Splits `text` into runs; `base` gives the style of untagged text (its text is
    /// ignored). A colour tag sets red, green and blue and multiplies its alpha into
    /// the base alpha, so fading a label fades its coloured words too. Neighbouring runs
    /// of one style are merged; empty runs are left out.
    static std::vector<TextRun> parse(std::string_view text, const TextRun& base);
    /// The text that parse would show: paired tags removed, everything else kept.
    static std::string plainText(std::string_view text);
    /// A colour name of the usual rich-text set (aqua, black, blue, brown, cyan,
    /// darkblue, fuchsia, green, grey, lightblue, lime, magenta, maroon, navy, olive,
    /// orange, purple, red, silver, teal, white, yellow) or "#rrggbb" / "#rrggbbaa".
    static std::optional<Color> parseColor(std::string_view value);
};

}  // namespace engine
