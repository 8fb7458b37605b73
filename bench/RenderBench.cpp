// One rendered frame of an eight-racer 100m race at 1280 × 720, off-screen on whatever
// OpenGL the machine has (the software renderer here), while a scripted player runs and
// the cameras follow: per frame, the CPU time of the thread that draws (cpu_*: our own
// work plus the driver's vertex, set-up and binning work, which runs on the calling
// thread), the CPU time of the whole process (all_threads_*: adds the driver's raster
// threads) and the wall time to a finished picture (p50/p90/p99/max, with glFinish), as
// medians and percentiles over every frame drawn. The baseline in the same run draws an
// empty world (clear and interface pass only).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/model/TrackGeometry.h"
#include "game/scene/RhythmPlayer.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"
#include "game/shell/WindowController.h"

namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;

struct Race {
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openTemporary();
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(3);
    engine::FrameDriver driver{*world};
    game::TrackScene::Handles h;
    game::RhythmPlayer player{11, 5};

    // Start-up, a player and seven bots, then on to a second into the race.
    bool start() {
        h = game::TrackScene::build(*world, prefs.get());
        driver.runFrames(30);
        h.gc->welcomeManager->hide();  // the player has closed the welcome window
        engine::GameObject* p = world->instantiate(*h.racerTemplate, h.rm->RacersBackEndParent);
        p->setTag("Player (Back End)");
        p->setActive(false);
        auto* att = p->getComponent<game::PlayerAttributes>();
        att->setInfo(game::PlayerAttributes::DEFAULT, "");
        att->setStats(game::PlayerAttributes::DEFAULT);
        att->setAnimations(game::PlayerAttributes::FROM_THIS);
        att->personalBests->fill(-1.0f);
        att->setPaths(game::PlayerAttributes::DEFAULT_PATH_LENGTH);
        h.gc->racers_backEnd.push_back(p);
        h.gc->selectedRaceEvent = game::RaceManager::RACE_EVENT_100M;
        h.gc->loadBots(7);
        h.gc->startRaceAsLive(true);
        // The player runs, so the cameras follow a racer in motion as in a real race.
        driver.setBeforeStep([this](uint64_t) { player.beforeStep(*h.rm, world->input()); });
        const bool go = driver.runUntil(
            [&] {
                if (h.tips->isShowing) h.tips->hide();
                return h.rm->raceStatus == game::RaceManager::STATUS_GO;
            },
            60 * 30);
        driver.runFrames(60);
        return go;
    }
};

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

double mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / double(v.size());
}

void measure(benchmark::State& state, engine::World& world, engine::FrameDriver* driver) {
    std::string error;
    engine::GlRenderer* r = engine::Screenshot::offscreenRenderer(&error);
    if (!r) {
        state.SkipWithError(("no OpenGL: " + error).c_str());
        return;
    }
    r->installFontMetrics(world);
    engine::GlFramebuffer fbo;
    fbo.ensure(WIDTH, HEIGHT, true);
    r->renderFrame(world, WIDTH, HEIGHT, fbo.id());  // uploads happen once, outside the timing
    glFinish();
    std::vector<double> ms, thread, process;
    double triangles = 0.0, targetTriangles = 0.0, shadowTriangles = 0.0, draws = 0.0;
    for (auto _ : state) {
        if (driver) driver->runFrame();  // the race moves on between drawings, untimed
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), p0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        r->renderFrame(world, WIDTH, HEIGHT, fbo.id());
        glFinish();
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        thread.push_back((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - c0) * 1000.0);
        process.push_back((cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0) * 1000.0);
        state.SetIterationTime(dt);
        ms.push_back(dt * 1000.0);
        triangles += double(r->stats().triangles);
        targetTriangles += double(r->stats().targetTriangles);
        shadowTriangles += double(r->stats().shadowTriangles);
        draws += double(r->stats().drawCalls);
    }
    const double frames = double(std::max<size_t>(ms.size(), 1));
    state.counters["cpu_p50_ms"] = percentile(thread, 0.5);
    state.counters["cpu_p90_ms"] = percentile(thread, 0.9);
    // The mean counts the frames that also draw the big screen at their true weight.
    state.counters["cpu_mean_ms"] = mean(thread);
    state.counters["all_threads_mean_ms"] = mean(process);
    state.counters["all_threads_p50_ms"] = percentile(process, 0.5);
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p90_ms"] = percentile(ms, 0.9);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    // Means per frame: the frames that also draw the big screen at their true weight.
    state.counters["draws"] = draws / frames;
    state.counters["triangles"] = triangles / frames;
    state.counters["target_triangles"] = targetTriangles / frames;
    state.counters["shadow_triangles"] = shadowTriangles / frames;
    state.counters["cams"] = double(r->stats().cameras);
    state.counters["culled"] = double(r->stats().culled);
    state.counters["shadow_culled"] = double(r->stats().shadowCulled);
    state.counters["glyphs"] = double(r->stats().glyphs);
}

void BM_RenderEmptyWorld(benchmark::State& state) {
    engine::World world;
    measure(state, world, nullptr);
}

void BM_RenderRaceEightRacers(benchmark::State& state) {
    Race race;
    if (!race.start()) {
        state.SkipWithError("the race did not start");
        return;
    }
    measure(state, *race.world, &race.driver);
    state.counters["racers"] = double(race.h.rm->racers.size());
}

}  // namespace

BENCHMARK(BM_RenderEmptyWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_RenderRaceEightRacers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
