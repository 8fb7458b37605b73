#pragma once
#include <string>

namespace game {

/// Where the files shipped with the game (the starter's recordings under "sounds", the
/// privacy text) are read from: the folder the program names (the installed data
/// folder), else game/assets of the source tree this code was built from.
class GameData {
public:
    /// The data folder in use.
    static std::string directory();
    /// Uses `dir` from now on; empty: back to the source tree.
    static void setDirectory(const std::string& dir);
    /// `name` inside the data folder.
    static std::string path(const std::string& name);
};

}  // namespace game
