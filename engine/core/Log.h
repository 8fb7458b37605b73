#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Debug log: plain lines to stderr and, once opened, appended to a log file.
/// Keeps the last lines in memory so tests can assert on what was logged.
class Log {
public:
    /// Writes one line (no trailing newline needed).
    static void write(std::string_view line);
    /// Appends every later line to `path` as well; an unopenable path is ignored.
    static void openFile(const std::string& path);
    /// Stops echoing to stderr (the file and the memory tail still receive lines).
    static void setQuiet(bool quiet);
    /// The most recent lines, oldest first (at most 256).
    static std::vector<std::string> recent();
    /// Empties the in-memory tail.
    static void clearRecent();
    /// True when a recent line contains `text`.
    static bool contains(std::string_view text);
};

}  // namespace engine
