#pragma once
#include <string>

namespace game {

/// Name helper of the shell.
class TextReader {
public:
    /// The name a racer gets when it is drawn at random: "玩家".
    static std::string getRandomName();
};

}  // namespace game
