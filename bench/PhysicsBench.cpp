// The game's physics against plain Bullet, in one run: whole headless races of the real
// Track scene (starting blocks, line triggers, track colliders, contact delivery, the
// racers' rigs and models) timed against BareRunners stepping the same number of racers
// for the same number of physics steps; and one physics step of a race in progress
// against one bare step; and the re-run of one submitted run on the leaderboard service.
// Figures are ratios (x_bare); absolute times are for context.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "BareRunners.h"
#include "engine/app/FrameDriver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/scene/RaceHarness.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

double bareSeconds(int racers, uint64_t steps) {
    bench::BareRunners field(racers);
    const auto t0 = Clock::now();
    for (uint64_t i = 0; i < steps; ++i) field.step();
    const double s = secondsSince(t0);
    benchmark::DoNotOptimize(field.contacts());
    return s;
}

// Args: event (0 60m … 3 400m), racers (bots only, as a full field of bots).
void BM_RaceVsBare(benchmark::State& state) {
    game::RaceOptions o;
    o.event = int(state.range(0));
    o.bots = int(state.range(1));
    o.difficulty = 1.0f;
    o.seed = 7;
    std::vector<double> race, bare, ratio;
    uint64_t steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game::RaceOutcome r = game::RaceHarness::run(o);
        const double raceS = secondsSince(t0);
        benchmark::DoNotOptimize(r.pathsHash);
        steps = r.steps;
        const double bareS = bareSeconds(o.bots, steps);
        state.SetIterationTime(raceS);
        race.push_back(raceS);
        bare.push_back(bareS);
        ratio.push_back(bareS > 0.0 ? raceS / bareS : 0.0);
    }
    state.counters["steps"] = double(steps);
    state.counters["race_ms"] = median(race) * 1e3;
    state.counters["bare_ms"] = median(bare) * 1e3;
    state.counters["x_bare"] = median(ratio);
}
BENCHMARK(BM_RaceVsBare)
    ->ArgNames({"event", "racers"})
    ->Args({0, 8})
    ->Args({1, 8})
    ->Args({2, 8})
    ->Args({3, 8})
    ->Args({3, 4})
    ->Args({3, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What the leaderboard service pays to re-run one submitted run: a one-racer 400 m with
// a scripted player (the same simulation a re-run uses), in CPU time of this thread,
// against one bare runner for the same steps. Also the part before the gun: building
// the scene, its start-up frames and the countdown.
void BM_RerunVsBare(benchmark::State& state) {
    game::RaceOptions o;
    o.event = game::RaceManager::RACE_EVENT_400M;
    o.bots = 0;
    o.player = true;
    o.hold = 11;
    o.gap = 6;
    std::vector<double> cpu, bare, ratio, startup;
    uint64_t steps = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        game::RaceOutcome r = game::RaceHarness::run(o);
        const double raceS = threadCpuSeconds() - c0;
        benchmark::DoNotOptimize(r.pathsHash);
        steps = r.steps;
        const double b0 = threadCpuSeconds();
        bareSeconds(1, steps);
        const double bareS = threadCpuSeconds() - b0;
        state.SetIterationTime(raceS);
        cpu.push_back(raceS);
        bare.push_back(bareS);
        ratio.push_back(bareS > 0.0 ? raceS / bareS : 0.0);

        // To the gun, with one racer in the field.
        const double s0 = threadCpuSeconds();
        {
            auto prefs = engine::PrefStore::openScratch();
            auto world = std::make_unique<engine::World>(o.seed);
            world->setDrawn(false);
            engine::FrameDriver driver(*world);
            game::TrackScene::Handles h = game::TrackScene::build(*world, prefs.get(), "");
            driver.runFrames(30);
            h.gc->selectedRaceEvent = o.event;
            h.gc->loadBots(1);
            h.gc->startRaceAsLive(true);
            driver.runUntil(
                [&] {
                    if (h.tips->isShowing) h.tips->hide();
                    return h.rm->raceStatus == game::RaceManager::STATUS_GO;
                },
                60 * 60);
        }
        startup.push_back(threadCpuSeconds() - s0);
    }
    state.counters["steps"] = double(steps);
    state.counters["rerun_cpu_ms"] = median(cpu) * 1e3;
    state.counters["to_gun_cpu_ms"] = median(startup) * 1e3;
    state.counters["bare_ms"] = median(bare) * 1e3;
    state.counters["x_bare"] = median(ratio);
}
BENCHMARK(BM_RerunVsBare)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// One physics step of a 400 m in progress (every racer running on the curve), measured
// over a window of frames, against one bare step of as many runners.
void BM_RaceStepVsBare(benchmark::State& state) {
    const int racers = int(state.range(0));
    constexpr int WINDOW_FRAMES = 300;  // 500 steps
    auto prefs = engine::PrefStore::openScratch();
    auto world = std::make_unique<engine::World>(7);
    engine::FrameDriver driver(*world);
    game::TrackScene::Handles h = game::TrackScene::build(*world, prefs.get(), "");
    driver.runFrames(30);
    h.gc->selectedRaceEvent = game::RaceManager::RACE_EVENT_400M;
    h.gc->botDifficultyOverride = 1.0f;
    h.gc->loadBots(racers);
    h.gc->startRaceAsLive(true);
    // To the start signal and 3 s of running.
    driver.runUntil(
        [&] {
            if (h.tips->isShowing) h.tips->hide();
            return h.rm->raceStatus == game::RaceManager::STATUS_GO && h.rm->raceTick >= 300;
        },
        60 * 60);
    // The scene must be the real one: the field's blocks, the line triggers and the ground
    // beside the racers, and contacts delivered.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(*world);
    const engine::PhysicsWorld::Stats atStart = physics.stats();
    if (atStart.bodies < 2 * racers || atStart.triggers == 0 || atStart.staticColliders <= atStart.triggers ||
        atStart.events == 0) {
        state.SkipWithError("not the real race scene (blocks, triggers, ground, contacts)");
        return;
    }
    std::vector<double> ratio, raceUs, bareUs;
    uint64_t measuredSteps = 0;
    bench::BareRunners field(racers);
    for (int i = 0; i < 100; ++i) field.step();
    for (auto _ : state) {
        const uint64_t s0 = world->time().physicsStepCount();
        auto t0 = Clock::now();
        driver.runFrames(WINDOW_FRAMES);
        const double raceS = secondsSince(t0);
        const uint64_t steps = world->time().physicsStepCount() - s0;
        measuredSteps += steps;
        t0 = Clock::now();
        for (uint64_t i = 0; i < steps; ++i) field.step();
        const double bareS = secondsSince(t0);
        state.SetIterationTime(raceS / double(steps));
        raceUs.push_back(raceS / double(steps) * 1e6);
        bareUs.push_back(bareS / double(steps) * 1e6);
        ratio.push_back(bareS > 0.0 ? raceS / bareS : 0.0);
    }
    benchmark::DoNotOptimize(field.contacts());
    const engine::PhysicsWorld::Stats atEnd = physics.stats();
    state.counters["bodies"] = atEnd.bodies;
    state.counters["awake"] = atEnd.awakeBodies;
    state.counters["colliders"] = atEnd.colliders;
    state.counters["triggers"] = atEnd.triggers;
    state.counters["events_per_step"] =
        double(atEnd.events - atStart.events) / double(std::max<uint64_t>(1, measuredSteps));
    state.counters["race_step_us"] = median(raceUs);
    state.counters["bare_step_us"] = median(bareUs);
    state.counters["x_bare"] = median(ratio);
    world.reset();
}
BENCHMARK(BM_RaceStepVsBare)
    ->ArgName("racers")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
