// Whole races of the real Track scene, headless: determinism, false starts, lanes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/racer/OrientationController.h"
#include "game/scene/RaceHarness.h"
#include "game/model/TrackGeometry.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

using namespace game;

namespace {

RaceOptions sprintWithPlayer(uint64_t seed) {
    RaceOptions o;
    o.event = RaceManager::RACE_EVENT_100M;
    o.bots = 3;
    o.difficulty = 1.0f;
    o.seed = seed;
    o.player = true;
    o.hold = 10;
    o.gap = 8;
    o.telemetry = true;
    return o;
}

}  // namespace

TEST(RaceIntegration, SameInputsGiveTheSameRaceWhateverTheBatchSize) {
    RaceOptions o = sprintWithPlayer(5);
    RaceOutcome a = RaceHarness::run(o);
    RaceOutcome b = RaceHarness::run(o);
    o.framesPerCall = 100;
    RaceOutcome c = RaceHarness::run(o);
    ASSERT_EQ(a.racers.size(), 4u);
    for (const RacerResult& r : a.racers) EXPECT_GT(r.finishTime, 0.0f) << r.name << " finished";
    EXPECT_EQ(RaceHarness::toJson(o, a), RaceHarness::toJson(o, b));
    EXPECT_EQ(RaceHarness::telemetryCsv(a), RaceHarness::telemetryCsv(b));
    EXPECT_EQ(a.pathsHash, b.pathsHash);
    ASSERT_EQ(a.racers.size(), c.racers.size());
    for (size_t i = 0; i < a.racers.size(); ++i) EXPECT_EQ(a.racers[i].finishTick, c.racers[i].finishTick);
    EXPECT_EQ(a.pathsHash, c.pathsHash);
}

TEST(RaceIntegration, RecordedPathsMatchTheirExpectedHash) {
    // Pinned: any change to the simulation, the rig, the physics or the race set-up moves it.
    // The same value must come out of Debug and Release builds.
    // A new hash needs a new SIMULATION_VERSION: the leaderboard service
    // re-runs a run only with the simulation version that recorded it. So does a physics
    // change below what the recorded paths show (the hash may then stay).
    RaceOutcome r = RaceHarness::run(sprintWithPlayer(11));
    EXPECT_EQ(r.pathsHash, 0x9bf6c9caacae854aull) << std::hex << "actual hash 0x" << r.pathsHash;
    EXPECT_EQ(RaceManager::SIMULATION_VERSION, 3) << "raise it together with the hash";
}

TEST(RaceIntegration, AFullFieldRoundTheBendMatchesItsExpectedHash) {
    // A full field round a bend, led by a created racer: it reaches the curve steering, the
    // blocks of every lane and a whole field's contacts. A change to Bullet's contact order
    // once left the short race above as it was and moved this one. Same rule: a new hash
    // needs a new SIMULATION_VERSION.
    RaceOptions o;
    o.event = RaceManager::RACE_EVENT_200M;
    o.bots = 7;
    o.difficulty = 1.0f;
    o.seed = 9;
    o.player = true;
    o.hold = 4;
    o.gap = 4;
    o.bodyRandom = true;
    const RaceOutcome r = RaceHarness::run(o);
    ASSERT_EQ(r.racers.size(), 8u);
    for (const RacerResult& racer : r.racers) EXPECT_GT(racer.finishTime, 0.0f) << racer.name << " finished";
    EXPECT_EQ(r.pathsHash, 0x6c63cd1799a75ad9ull) << std::hex << "actual hash 0x" << r.pathsHash;
}

TEST(RaceIntegration, PressesAtTicksZeroAndOneAreFalseStartsTickTwoIsNot) {
    struct Case {
        int reactionTicks;
        bool falseStart;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reactionTicks);
        RaceOptions o = sprintWithPlayer(2);
        o.bots = 1;
        o.telemetry = false;
        o.reactionTicks = c.reactionTicks;
        RaceOutcome r = RaceHarness::run(o);
        EXPECT_EQ(r.falseStart, c.falseStart);
        // After a false start the race restarts and is run to the end all the same.
        EXPECT_GT(r.racers[0].finishTime, 0.0f);
    }
    RaceOptions set = sprintWithPlayer(2);
    set.bots = 1;
    set.telemetry = false;
    set.falseStart = true;
    RaceOutcome r = RaceHarness::run(set);
    EXPECT_TRUE(r.falseStart) << "a press during \"set\" is a false start";
}

TEST(RaceIntegration, EveryLaneOfThe400mStartsOnItsMarkMeasured) {
    auto prefs = engine::PrefStore::openTemporary();
    engine::World world(3);
    engine::FrameDriver driver(world);
    TrackScene::Handles h = TrackScene::build(world, prefs.get());
    driver.runFrames(30);
    h.gc->selectedRaceEvent = RaceManager::RACE_EVENT_400M;
    h.gc->botDifficultyOverride = 1.0f;
    h.gc->loadBots(8);
    h.gc->startRaceAsLive(true);
    ASSERT_TRUE(driver.runUntil([&] { return h.rm->raceStatus == RaceManager::STATUS_MARKS; }, 120));
    ASSERT_EQ(h.rm->racers.size(), 8u);
    for (engine::GameObject* racer : h.rm->racers) {
        int lane = racer->getComponent<PlayerAttributes>()->lane;
        SCOPED_TRACE(lane);
        auto* oc = racer->getComponent<OrientationController>();
        EXPECT_NEAR(oc->distance, TrackGeometry::laneRadius(lane), 0.05f) << "lane radius measured";
        LanePoint start = TrackGeometry::eventStart(RaceManager::RACE_EVENT_400M, lane);
        engine::Vec3 p = racer->transform().position();
        EXPECT_NEAR(std::hypot(p.x - start.position.x, p.z - start.position.z), 0.13f, 0.05f)
            << "on its mark, 0.13 behind the line";
    }
    // Through the start and the first strides no racer is thrown off its lane.
    if (h.tips->isShowing) h.tips->hide();
    std::vector<engine::Vec3> last;
    for (engine::GameObject* racer : h.rm->racers) last.push_back(racer->transform().position());
    for (int f = 0; f < 60 * 9; ++f) {
        driver.runFrame();
        for (size_t i = 0; i < h.rm->racers.size(); ++i) {
            engine::Vec3 p = h.rm->racers[i]->transform().position();
            EXPECT_LT(std::hypot(p.x - last[i].x, p.z - last[i].z), 1.5f) << "no jump in one frame";
            last[i] = p;
        }
    }
    EXPECT_GE(h.rm->raceStatus, RaceManager::STATUS_GO);
}
