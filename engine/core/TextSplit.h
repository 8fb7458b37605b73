#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The parts of `text` between separators, empty parts kept: "a::b" gives {"a", "", "b"},
/// "" gives {""}.
std::vector<std::string> splitText(std::string_view text, char separator);

}  // namespace engine
