#pragma once
#include <string>

/// Where the game keeps its save data.
class DataDir {
public:
    /// The folder: `flag` (from --data-dir) when not empty, else $SPRINT_DATA_DIR, else
    /// $XDG_DATA_HOME/sprint, else ~/.local/share/sprint. Created with its parents if
    /// missing (the folder itself 0700); empty with the reason in `error` when it cannot be.
    static std::string resolve(const std::string& flag, std::string* error = nullptr);
    /// The preference database inside `dir`.
    static std::string prefsPath(const std::string& dir) { return dir + "/prefs.db"; }
    /// The installed game's data folder (share/sprint beside the program's bin folder) when
    /// the program runs from an installation; empty when it runs from its build tree.
    static std::string installedGameData();
};
