/*
 * Resolves names of shipped files against one process-wide folder setting, looked up again on each
 * call.
 */
#include "game/assets/GameData.h"

#include <filesystem>

namespace game {

namespace {

// A function-local static is constructed on first use, so calls during static initialisation work
// too.
std::string& chosen() {
    static std::string dir;
    return dir;
}

}  // namespace

std::string GameData::directory() {
    if (!chosen().empty()) return chosen();
    return std::filesystem::path(__FILE__).parent_path().string();
}

void GameData::setDirectory(const std::string& dir) { chosen() = dir; }

std::string GameData::path(const std::string& name) { return (std::filesystem::path(directory()) / name).string(); }

}  // namespace game
