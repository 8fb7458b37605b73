/*
 * Sends each log line to as many as three places: stderr, an optional append-mode file and a short
 * in-memory tail. One shared state holds them, and each public call keeps its mutex for the whole
 * call, so lines logged from different threads do not interleave.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool quiet = false;
    std::deque<std::string> tail;
};
// Built on first use, which C++ makes thread-safe, so logging also works from other static
// constructors.
LogState& state() {
    static LogState s;
    return s;
}
constexpr size_t TAIL_LINES = 256;
}  // namespace

void Log::write(std::string_view line) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed line by line so that what was logged survives a crash of the process.
        std::fflush(s.file);
    }
    s.tail.emplace_back(line);
    if (s.tail.size() > TAIL_LINES) s.tail.pop_front();
}

void Log::openFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // A failed open leaves the pointer null, which makes write skip the file.
    s.file = std::fopen(path.c_str(), "a");
}

void Log::setQuiet(bool quiet) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.quiet = quiet;
}

std::vector<std::string> Log::recent() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.tail.begin(), s.tail.end()};
}

void Log::clearRecent() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tail.clear();
}

bool Log::contains(std::string_view text) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& l : s.tail)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
