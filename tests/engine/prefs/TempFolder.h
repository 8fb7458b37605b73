#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

/// A new empty folder under the system temp folder, removed with its contents on
/// destruction; for tests that reopen a store file.
class TempFolder {
public:
    TempFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "sprint-prefs-test-XXXXXX").string();
        if (mkdtemp(name.data())) path_ = name;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder; empty when it could not be created.
    const std::string& path() const { return path_; }
    /// `name` inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;  ///< empty only when creation failed
};
