#pragma once
#include <string>

namespace game {

/// Date helper of the shell; the game has no date of its own to show.
class DateGetter {
public:
    /// Always the empty text.
    static std::string getDate();
};

}  // namespace game
