// The leaderboard service's re-run of a submitted run, per event: CPU time per re-run
// (median and p99 over repetitions), beside the cost of the same race recorded in a full
// field, and how many re-runs per second a pool of workers gets through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "game/scene/RunRecorder.h"
#include "game/simulation/RunVerifier.h"

namespace {

/// One real run per event, recorded once: a created racer in a full field.
const game::RecordedRun& runOf(int event) {
    static std::mutex mutex;
    static std::map<int, game::RecordedRun> runs;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = runs.find(event);
    if (it != runs.end()) return it->second;
    engine::Log::setQuiet(true);
    game::RunRecorder::Options o;
    o.event = event;
    o.seed = 4;
    return runs.emplace(event, game::RunRecorder::record(o)).first->second;
}

int phaseOf(const game::RecordedRun& run) { return std::stoi(run.package.substr(run.package.rfind('#') + 1)); }

double p99(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0.0 : s[std::min(s.size() - 1, size_t(0.99 * double(s.size())))];
}

// Baseline: recording the same run in a field of seven bots, as the game does.
void BM_RecordInFullField(benchmark::State& state) {
    game::RunRecorder::Options o;
    o.event = int(state.range(0));
    o.seed = 4;
    engine::Log::setQuiet(true);
    for (auto _ : state) benchmark::DoNotOptimize(game::RunRecorder::record(o).finishTick);
}

void BM_Rerun(benchmark::State& state) {
    const int event = int(state.range(0));
    const game::RecordedRun& run = runOf(event);
    game::RunVerifier verifier;
    int finished = 0;
    for (auto _ : state) {
        const game::RerunResult r = verifier.rerun(run.racerData, event, run.lane, phaseOf(run));
        finished += r.ending == game::RerunResult::Ending::Finished && r.finishTick == run.finishTick;
    }
    state.counters["reproduced"] = benchmark::Counter(double(finished), benchmark::Counter::kAvgIterations);
    state.counters["race_s"] = run.finishTime;
}

// Re-runs per second with this many workers side by side (the service's submit capacity).
void BM_RerunPool(benchmark::State& state) {
    const game::RecordedRun& run = runOf(1);
    game::RunVerifier verifier;
    for (auto _ : state) benchmark::DoNotOptimize(verifier.rerun(run.racerData, 1, run.lane, phaseOf(run)).finishTick);
    state.counters["reruns_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_RecordInFullField)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rerun)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RerunPool)->Threads(1)->Threads(2)->Threads(4)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
