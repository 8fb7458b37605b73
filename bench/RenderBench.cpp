// One rendered frame of an eight-racer 100m race at 1280 × 720, off-screen on whatever
// OpenGL the machine has (the software renderer here): wall time per frame including the
// driver's work (glFinish), as a median and percentiles over every frame drawn. The
// baseline in the same run draws an empty world (clear and interface pass only).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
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
#include "game/scene/TrackGeometry.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;

// Until the stadium's own meshes land, a grass field and a track slab under a shadowing
// sun give the frame real surfaces to light, shade and fog.
void addStandIns(engine::World& world) {
    auto plane = [&](const char* name, engine::Vec3 centre, float half, engine::Color c) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        mesh->normals.assign(4, engine::Vec3(0, 1, 0));
        mesh->indices = {0, 2, 1, 0, 3, 2};
        engine::GameObject* o = world.createObject(name);
        o->transform().setPosition(centre);
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        auto m = std::make_shared<engine::Material>(name);
        m->setColor(c);
        r->setMaterial(m);
    };
    plane("Grass", engine::Vec3(0, -0.02f, 0), 600.0f, engine::Color(0.25f, 0.55f, 0.22f));
    plane("Track Surface", game::TrackGeometry::curve1Centre() + engine::Vec3(80, 0, -80), 40.0f,
          engine::Color(0.71f, 0.27f, 0.18f));
    engine::GameObject* sun = world.createObject("Sun");
    sun->transform().setRotation(engine::quatLookRotation(engine::Vec3(-0.4f, -1.0f, 0.3f)));
    auto* l = sun->addComponent<engine::Light>();
    l->setShadows(true);
}

struct Race {
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openTemporary();
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(3);
    engine::FrameDriver driver{*world};
    game::TrackScene::Handles h;

    // Start-up, a player and seven bots, then on to a second into the race.
    bool start() {
        h = game::TrackScene::build(*world, prefs.get());
        addStandIns(*world);
        driver.runFrames(30);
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

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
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
    std::vector<double> ms;
    for (auto _ : state) {
        if (driver) driver->runFrame();  // the race moves on between drawings, untimed
        const auto t0 = std::chrono::steady_clock::now();
        r->renderFrame(world, WIDTH, HEIGHT, fbo.id());
        glFinish();
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dt);
        ms.push_back(dt * 1000.0);
    }
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p90_ms"] = percentile(ms, 0.9);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["draws"] = double(r->stats().drawCalls);
    state.counters["triangles"] = double(r->stats().triangles);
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
