// Preference store costs against the least a durable write can cost on the same disk:
// the same bytes written to a plain file and fsynced. Each iteration times both, so the
// ratio compares like with like even when the disk's speed drifts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A text shaped like a stored ghost path: short numbers, each followed by ",".
std::string ghostLikeText(size_t bytes) {
    std::string s;
    s.reserve(bytes + 16);
    for (int i = 0; s.size() < bytes; ++i) s += std::to_string(i % 997) + "." + std::to_string(i % 89) + ",";
    s.resize(bytes);
    return s;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Baseline for the text: truncate, write, fsync, then read the file back.
bool rawFileRoundTrip(const std::string& path, const std::string& text, std::string& back) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    back.resize(text.size());
    size_t got = 0;
    while (ok && got < back.size()) {
        const ssize_t n = ::read(fd, back.data() + got, back.size() - got);
        if (n <= 0) ok = false;
        else got += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}

void reportMedians(benchmark::State& state, const std::vector<double>& store, const std::vector<double>& raw) {
    const double storeMedian = median(store);
    const double rawMedian = median(raw);
    state.counters["store_median_us"] = storeMedian * 1e6;
    state.counters["raw_file_median_us"] = rawMedian * 1e6;
    state.counters["ratio_vs_raw_file"] = rawMedian > 0.0 ? storeMedian / rawMedian : 0.0;
}

void BM_PrefsText600kRoundTrip(benchmark::State& state) {
    auto store = engine::PrefStore::openTemporary();
    if (!store) {
        state.SkipWithError("cannot open a temporary store");
        return;
    }
    // The raw file sits in the store's folder, which the store removes on destruction.
    const std::string rawPath = (std::filesystem::path(store->path()).parent_path() / "raw.bin").string();
    const std::string text = ghostLikeText(600 * 1024);
    std::string back;
    std::vector<double> storeTimes, rawTimes;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool stored = store->setString("ghost_pathsForEvent 1", text);
        back = store->getString("ghost_pathsForEvent 1");
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(back.data());
        if (!stored || back.size() != text.size()) {
            state.SkipWithError("store round trip failed");
            return;
        }
        if (!rawFileRoundTrip(rawPath, text, back)) {
            state.SkipWithError("raw file round trip failed");
            return;
        }
        const auto t2 = Clock::now();
        state.SetIterationTime(secondsBetween(t0, t1));
        storeTimes.push_back(secondsBetween(t0, t1));
        rawTimes.push_back(secondsBetween(t1, t2));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    reportMedians(state, storeTimes, rawTimes);
}
BENCHMARK(BM_PrefsText600kRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PrefsSetInt(benchmark::State& state) {
    auto store = engine::PrefStore::openTemporary();
    if (!store) {
        state.SkipWithError("cannot open a temporary store");
        return;
    }
    const std::string rawPath = (std::filesystem::path(store->path()).parent_path() / "raw.bin").string();
    const int fd = ::open(rawPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot open the raw file");
        return;
    }
    std::vector<double> storeTimes, rawTimes;
    int value = 0;
    for (auto _ : state) {
        ++value;
        const auto t0 = Clock::now();
        const bool stored = store->setInt("Camera Gameplay Mode", value);
        const auto t1 = Clock::now();
        // Baseline: four bytes overwritten in place and fsynced.
        const bool raw = ::pwrite(fd, &value, sizeof value, 0) == sizeof value && ::fsync(fd) == 0;
        const auto t2 = Clock::now();
        if (!stored || !raw) {
            state.SkipWithError("write failed");
            break;
        }
        state.SetIterationTime(secondsBetween(t0, t1));
        storeTimes.push_back(secondsBetween(t0, t1));
        rawTimes.push_back(secondsBetween(t1, t2));
    }
    ::close(fd);
    reportMedians(state, storeTimes, rawTimes);
}
BENCHMARK(BM_PrefsSetInt)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
