/*
 * Splits in one pass, opening a new part at each separator, so n separators give n + 1 parts.
 */
#include "engine/core/TextSplit.h"

namespace engine {

std::vector<std::string> splitText(std::string_view text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

}  // namespace engine
