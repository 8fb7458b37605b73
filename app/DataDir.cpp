#include "DataDir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

std::string DataDir::resolve(const std::string& flag, std::string* error) {
    std::string dir = flag;
    if (dir.empty()) dir = env("SPRINT_DATA_DIR");
    if (dir.empty() && !env("XDG_DATA_HOME").empty()) dir = env("XDG_DATA_HOME") + "/sprint";
    if (dir.empty() && !env("HOME").empty()) dir = env("HOME") + "/.local/share/sprint";
    if (dir.empty()) {
        if (error) *error = "no data folder: set HOME, XDG_DATA_HOME or SPRINT_DATA_DIR, or pass --data-dir";
        return {};
    }
    std::error_code ec;
    const bool created = std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        if (error) *error = "cannot create " + dir + ": " + ec.message();
        return {};
    }
    // The store holds the device secret: the folder is the owner's alone. A folder made
    // here (and the game's own default folder) is set 0700; a folder the user named that
    // existed already keeps its mode, since it may hold other things.
    if (created || flag.empty()) ::chmod(dir.c_str(), 0700);
    return dir;
}

std::string DataDir::installedGameData() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path data = exe.parent_path().parent_path() / "share" / "sprint";
    return std::filesystem::exists(data / "privacy.txt", ec) ? data.string() : std::string();
}
