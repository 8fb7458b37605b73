#include "DataDir.h"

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
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        if (error) *error = "cannot create " + dir + ": " + ec.message();
        return {};
    }
    return dir;
}

std::string DataDir::installedGameData() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path data = exe.parent_path().parent_path() / "share" / "sprint";
    return std::filesystem::exists(data / "privacy.txt", ec) ? data.string() : std::string();
}
