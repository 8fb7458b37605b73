// The live gap and the analysis screen in whole races of the real Track scene, headless:
// a scripted player on the run buttons against a ghost, its own stored best and bots.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/app/FrameDriver.h"
#include "engine/chart/ChartFile.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/menus/AnalysisScreenController.h"
#include "game/race/GapController.h"
#include "game/race/RaceGap.h"
#include "game/race/RaceManager.h"
#include "game/race/RaceTelemetry.h"
#include "game/race/RunAnalysis.h"
#include "game/race/RunTrace.h"
#include "game/race/TipsManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/scene/RaceHarness.h"
#include "game/scene/RhythmPlayer.h"
#include "game/model/TrackGeometry.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"
#include "game/model/RacerRecord.h"

using namespace game;
using engine::GameObject;

namespace {

constexpr int EVENT = RaceManager::RACE_EVENT_100M;

/// What a player's run left behind.
struct PlayerRun {
    std::vector<float> velMag, velY, posY, posZ;
    std::vector<int> right, left;
    int finishTick = -1;
    float finishTime = -1.0f;
    std::string id;
};

/// One Track scene on a store that may outlive it; racers are added the way the roster
/// adds them, then the race runs with a scripted player until the player has finished.
struct Scene {
    engine::PrefStore* prefs;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(9);
    std::unique_ptr<engine::FrameDriver> driver = std::make_unique<engine::FrameDriver>(*world);
    TrackScene::Handles h;
    std::unique_ptr<RhythmPlayer> rhythm;

    explicit Scene(engine::PrefStore& store) : prefs(&store) {
        h = TrackScene::build(*world, prefs);
        driver->runFrames(30);
        h.gc->selectedRaceEvent = EVENT;
        h.gc->botDifficultyOverride = 1.0f;
    }
    ~Scene() {
        driver->setBeforeStep(nullptr);
        driver.reset();
        world.reset();
    }

    GameObject* backEnd(const std::string& tag) {
        GameObject* r = world->instantiate(*h.racerTemplate, h.rm->RacersBackEndParent);
        r->setTag(tag);
        r->setActive(false);
        auto* att = r->getComponent<PlayerAttributes>();
        att->setInfo(PlayerAttributes::DEFAULT, "");
        att->setStats(PlayerAttributes::DEFAULT);
        att->setAnimations(PlayerAttributes::FROM_THIS);
        att->personalBests->fill(-1.0f);
        att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
        h.gc->racers_backEnd.push_back(r);
        return r;
    }

    PlayerAttributes* addPlayer(const std::string& id = "", float best = -1.0f) {
        auto* att = backEnd("Player (Back End)")->getComponent<PlayerAttributes>();
        if (!id.empty()) att->id = id;
        (*att->personalBests)[EVENT] = best;
        return att;
    }

    /// A ghost whose run is `run` begun `late` ticks after the gun (standing on its mark till then).
    void addGhost(const PlayerRun& run, int late) {
        auto* att = backEnd("Ghost (Back End)")->getComponent<PlayerAttributes>();
        const int n = run.finishTick + late;
        att->setPaths(n + RacerRecord::PATH_SPARE);
        att->pathLength = n;
        for (int t = 0; t < n + RacerRecord::PATH_SPARE; ++t) {
            const int s = std::clamp(t - late, 0, int(run.velMag.size()) - 1);
            const bool moving = t >= late;
            (*att->velMagPath)[size_t(t)] = moving ? run.velMag[size_t(s)] : 0.0f;
            (*att->velPathY)[size_t(t)] = moving ? run.velY[size_t(s)] : 0.0f;
            (*att->posPathY)[size_t(t)] = run.posY[size_t(s)];
            (*att->posPathZ)[size_t(t)] = run.posZ[size_t(s)];
            (*att->rightInputPath)[size_t(t)] = moving ? run.right[size_t(s)] : 0;
            (*att->leftInputPath)[size_t(t)] = moving ? run.left[size_t(s)] : 0;
        }
        (*att->personalBests)[EVENT] = run.finishTime + 0.01f * float(late);
    }

    /// Runs the race until the player has finished (and `extraFrames` more); the player's run.
    PlayerRun race(int hold, int gap, int bots, int extraFrames = 0) {
        if (bots > 0) h.gc->loadBots(bots);
        h.gc->startRaceAsLive(true);
        rhythm = std::make_unique<RhythmPlayer>(hold, gap, 10);
        driver->setBeforeStep([this](uint64_t) { rhythm->beforeStep(*h.rm, world->input()); });
        PlayerRun out;
        for (int f = 0; f < 60 * 60; ++f) {
            if (h.tips->isShowing) h.tips->hide();
            driver->runFrame();
            if (h.rm->player && h.rm->playerAnim && h.rm->playerAnim->finished) break;
        }
        driver->runFrames(2 + extraFrames);
        // The scripted player lets go of the buttons once the race is run.
        driver->setBeforeStep(nullptr);
        world->input().queueButton("R", false);
        world->input().queueButton("L", false);
        driver->runFrames(1);
        PlayerAttributes* p = h.rm->playerAtt;
        if (!p) return out;
        out.finishTick = p->pathLength;
        out.finishTime = p->finishTime;
        out.id = p->id;
        for (int t = 0; t < p->pathLength + RacerRecord::PATH_SPARE; ++t) {
            out.velMag.push_back((*p->velMagPath)[size_t(t)]);
            out.velY.push_back((*p->velPathY)[size_t(t)]);
            out.posY.push_back((*p->posPathY)[size_t(t)]);
            out.posZ.push_back((*p->posPathZ)[size_t(t)]);
            out.right.push_back((*p->rightInputPath)[size_t(t)]);
            out.left.push_back((*p->leftInputPath)[size_t(t)]);
        }
        return out;
    }

    std::string gapText() const {
        GameObject* o = world->findIncludingInactive("Race UI/Gap/Text");
        return o ? o->getComponent<engine::Text>()->text() : "(no Race UI/Gap/Text)";
    }
};

}  // namespace

TEST(GapRace, AtTheLineTheGapToAGhostKTicksSlowerIsTheDifferenceOfFinishTimes) {
    constexpr int K = 37;
    auto store = engine::PrefStore::openTemporary();
    PlayerRun first;
    {
        Scene s(*store);
        s.addPlayer();
        first = s.race(10, 8, 0);
    }
    ASSERT_GT(first.finishTick, 900);

    Scene s(*store);
    s.addPlayer();
    s.addGhost(first, K);
    PlayerRun second = s.race(10, 8, 0, 60);
    ASSERT_EQ(s.h.gap->reference(), GapController::Reference::Ghost);
    EXPECT_EQ(s.h.gap->referenceName(), s.h.rm->ghosts.at(0)->getComponent<PlayerAttributes>()->racerName);
    const RaceGap& gap = s.h.gap->gap();
    ASSERT_EQ(gap.marks().size(), 10u) << "every 10 m mark and the line";
    const GapMark& line = gap.marks().back();
    EXPECT_EQ(line.metres, 100.0f);
    // The line: the difference of the two finish ticks, whatever the clock shows.
    EXPECT_DOUBLE_EQ(line.gapSeconds(), 0.01 * double(second.finishTick - (first.finishTick + K)));
    EXPECT_EQ(s.gapText(), RaceGap::format(line.gapSeconds()) + " s");
    // The same inputs run the same race, so the ghost is K ticks behind at every mark.
    ASSERT_EQ(second.finishTick, first.finishTick);
    for (const GapMark& m : gap.marks()) EXPECT_NEAR(m.gapSeconds(), -0.01 * K, 1e-9) << m.metres << " m";
    EXPECT_EQ(s.gapText(), "-0.37 s");
    EXPECT_EQ(s.world->findIncludingInactive("Race UI/Gap/Text")->getComponent<engine::Text>()->color,
              GapController::AHEAD);
    // And the ghost's own finish time says the same, to the clock's frame.
    GameObject* ghost = s.h.rm->ghosts.at(0);
    EXPECT_NEAR(second.finishTime - ghost->getComponent<PlayerAttributes>()->finishTime, -0.01f * K, 0.02f);
}

TEST(GapRace, WithoutAGhostTheGapIsToThePlayersStoredBestRun) {
    auto store = engine::PrefStore::openTemporary();
    PlayerRun best;
    {
        Scene s(*store);
        s.addPlayer();
        best = s.race(10, 8, 0);
        // Stored as the roster stores a new best: the racer with its run for the event.
        RacerRecord::saveRacer(*store, *s.h.rm->playerAtt, EVENT, {RacerRecord::PLAYABLE_RACER_IDS}, false, false);
    }
    ASSERT_GT(best.finishTick, 0);

    // A slower rhythm against the stored best, with bots in the field that must not be the reference.
    Scene s(*store);
    s.addPlayer(best.id, best.finishTime);
    PlayerRun now = s.race(10, 11, 3);
    ASSERT_EQ(s.h.gap->reference(), GapController::Reference::PersonalBest);
    const RaceGap& gap = s.h.gap->gap();
    ASSERT_EQ(gap.marks().size(), 10u);
    const RunTrace stored = RunTrace::fromSpeeds(best.velMag, best.finishTick);
    for (size_t i = 0; i + 1 < gap.marks().size(); ++i) {
        const GapMark& m = gap.marks()[i];
        // The store keeps seven significant digits of each speed.
        EXPECT_NEAR(m.referenceTicks, stored.ticksTo(m.metres), 1e-4) << m.metres << " m: the stored run";
    }
    EXPECT_DOUBLE_EQ(gap.marks().back().gapSeconds(), 0.01 * double(now.finishTick - best.finishTick));
    EXPECT_GT(now.finishTick, best.finishTick) << "the slower rhythm is slower";
    EXPECT_EQ(s.gapText(), RaceGap::format(gap.marks().back().gapSeconds()) + " s");
    EXPECT_EQ(s.gapText()[0], '+');
    EXPECT_EQ(s.world->findIncludingInactive("Race UI/Gap/Text")->getComponent<engine::Text>()->color,
              GapController::BEHIND);
}

TEST(GapRace, WithNothingStoredTheGapIsToTheLeadingBotAndTheReplayShowsOneToo) {
    auto store = engine::PrefStore::openTemporary();
    Scene s(*store);
    s.addPlayer();
    // Run on until every bot is in, so the replay has them all.
    s.race(10, 8, 3, 60 * 8);
    ASSERT_EQ(s.h.gap->reference(), GapController::Reference::LeadingBot);
    const RaceGap& live = s.h.gap->gap();
    ASSERT_FALSE(live.marks().empty());
    // At each mark the gap is to whichever bot was there first.
    for (const GapMark& m : live.marks()) {
        if (!m.hasReference || m.metres >= 100.0f) continue;
        double first = 1e9;
        for (GameObject* bot : s.h.rm->bots) {
            auto* att = bot->getComponent<PlayerAttributes>();
            first = std::min(first, RunTrace::fromSpeeds(*att->velMagPath, att->pathLength).ticksTo(m.metres));
        }
        EXPECT_DOUBLE_EQ(m.referenceTicks, first) << m.metres << " m";
    }

    s.h.gc->startRaceAsReplay();
    ASSERT_TRUE(s.driver->runUntil([&] { return s.h.rm->viewMode == RaceManager::VIEW_MODE_REPLAY &&
                                                s.h.rm->raceStatus >= RaceManager::STATUS_GO; },
                                   60 * 20));
    ASSERT_TRUE(s.driver->runUntil([&] { return s.h.gap->gap().done(); }, 60 * 30));
    EXPECT_EQ(s.h.gap->reference(), GapController::Reference::Finisher);
    ASSERT_FALSE(s.h.gap->gap().marks().empty());
    EXPECT_TRUE(s.h.gap->gap().marks().back().hasReference);
}

TEST(GapRace, TheAnalysisScreenOpensFromTheFinishScreenAndAnswersKeysAndButtons) {
    auto store = engine::PrefStore::openTemporary();
    Scene s(*store);
    s.addPlayer();
    s.race(10, 8, 3, 60 * 8);
    ASSERT_TRUE(s.driver->runUntil([&] { return s.h.gc->FinishScreenActive && s.h.gc->allowInput; }, 600));
    engine::UiSystem& ui = engine::UiSystem::of(*s.world);
    AnalysisScreenController& a = *s.h.analysis;
    ASSERT_TRUE(ui.clickButton(s.world->find("Finish Screen/Analysis Button")));
    s.driver->runFrames(2);
    ASSERT_TRUE(a.isOpen());
    EXPECT_EQ(a.candidates().size(), 3u) << "the three bots that finished";
    const int fastest = a.other();
    ASSERT_GE(fastest, 0);
    // The other run is the fastest bot to begin with.
    for (int c : a.candidates())
        EXPECT_LE(s.h.telemetry->runs()[size_t(fastest)].finishTick, s.h.telemetry->runs()[size_t(c)].finishTick);
    EXPECT_EQ(a.chart().panels.size(), 4u);
    EXPECT_EQ(a.chart().panels[0].series.size(), 2u);
    // The split table has its ten rows, the line last.
    const std::string distances =
        s.world->find("Finish Screen/Analysis Screen/Splits/Distance 1")->getComponent<engine::Text>()->text();
    EXPECT_NE(distances.find("\n100m"), std::string::npos) << distances;
    EXPECT_NE(s.world->find("Finish Screen/Analysis Screen/Info")->getComponent<engine::Text>()->text().find("反应时间"),
              std::string::npos);

    // The next button and the right run input move on; the left one comes back.
    ASSERT_TRUE(ui.clickButton(s.world->find("Finish Screen/Analysis Screen/Next Button")));
    s.driver->runFrames(1);
    const int second = a.other();
    EXPECT_NE(second, fastest);
    s.world->input().queueButton("L", true);
    s.driver->runFrames(1);
    s.world->input().queueButton("L", false);
    s.driver->runFrames(1);
    EXPECT_EQ(a.other(), fastest);

    // Export writes the plot where the exporter says.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sprint-gap-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string written;
    a.exporter = [&](const engine::Chart& chart, std::string& error) {
        written = engine::ChartFile::writeNumbered(chart, dir.string(), "analysis", error);
        return written;
    };
    ASSERT_TRUE(ui.clickButton(s.world->find("Finish Screen/Analysis Screen/Export Button")));
    EXPECT_EQ(written, (dir / "analysis-001.png").string());
    EXPECT_GT(std::filesystem::file_size(written), 1000u);
    std::filesystem::remove_all(dir);

    // Escape closes it; the finish screen is still there.
    s.world->input().queueKeyTap(engine::KeyCode::ESCAPE);
    s.driver->runFrames(2);
    EXPECT_FALSE(a.isOpen());
    EXPECT_TRUE(s.h.gc->FinishScreenActive);
}

TEST(GapRace, DistanceFromTheRecordedSpeedsReachesTheLineInEveryEvent) {
    // Integrated along the lane, the recorded speeds of each finisher add up to the event's
    // distance at its finish tick, on the straights and round the curves.
    for (int event : {0, 1, 2, 3}) {
        SCOPED_TRACE(event);
        RaceOptions o;
        o.event = event;
        o.bots = 7;
        o.difficulty = 1.0f;
        o.seed = 4;
        o.plot = true;
        RaceOutcome r = RaceHarness::run(o);
        ASSERT_EQ(r.plot.panels.size(), 4u);
        const float metres = TrackGeometry::eventMetres(event);
        for (const engine::ChartSeries& s : r.plot.panels[0].series) {
            ASSERT_FALSE(s.points.empty()) << s.label;
            // The last point is at most one point spacing short; the integral itself within half a percent.
            EXPECT_NEAR(s.points.back().x, metres, metres / float(RunAnalysis::POINTS) + 0.005f * metres)
                << s.label << " reaches the line";
        }
    }
}
