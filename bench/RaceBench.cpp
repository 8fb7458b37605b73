// A whole headless 400m race with seven bots; reports simulated race seconds per CPU second.
#include <benchmark/benchmark.h>

#include "game/scene/RaceHarness.h"

static void BM_Race400mSevenBots(benchmark::State& state) {
    game::RaceOptions o;
    o.event = 3;
    o.bots = 7;
    o.difficulty = 1.0f;
    o.seed = 7;
    double simulated = 0.0;
    for (auto _ : state) {
        game::RaceOutcome r = game::RaceHarness::run(o);
        simulated += r.ticks / 100.0;
        benchmark::DoNotOptimize(r.pathsHash);
    }
    state.counters["sim_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Race400mSevenBots)->Unit(benchmark::kMillisecond)->Iterations(3);
