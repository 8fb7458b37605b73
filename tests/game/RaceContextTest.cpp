// The racer layer on its own: a runner and a bot driven by a race of the test's making,
// with nothing of the race manager or the shell. Only racer, attributes and engine headers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/EnergyGauge.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RaceContext.h"
#include "game/racer/RacerHost.h"

using game::PlayerAnimationV2;
using game::RaceContext;

namespace {

/// A race that only answers what it is asked and writes down what it is told.
struct ScriptedRace : RaceContext {
    // The defaults describe a live 100 m at tick 0 with the clock at zero, so a test sets only the
    // fields that its case changes.
    int event = RACE_EVENT_100M;
    int view = VIEW_MODE_LIVE;
    int tick = 0;
    float clock = 0.0f;
    std::vector<int> kickedLanes;
    int falseStarts = 0;

    int currentEvent() const override { return event; }
    int currentViewMode() const override { return view; }
    int currentTick() const override { return tick; }
    float currentRaceTime() const override { return clock; }
    engine::GameObject* finishLineObject() const override { return nullptr; }
    void kickStartingBlock(int lane) override { kickedLanes.push_back(lane); }
    // The co_return is what makes this a coroutine. The count rises when the body runs, and
    // Sequence's own start rule decides whether that is at the call or at the first resume.
    engine::Sequence falseStart() override {
        ++falseStarts;
        co_return;
    }
};

// The race pointer is borrowed and stays null until a test sets it, which has to happen before the
// runner's init asks this host for its race.
struct ScriptedHost : game::RacerHost {
    ScriptedRace* race = nullptr;
    std::shared_ptr<engine::Material> player = std::make_shared<engine::Material>("player");
    int blockExitCues = 0;
    game::RaceContext* raceContext() override { return race; }
    // Non-players get a null material here, so only the player's marker has one.
    std::shared_ptr<engine::Material> markerMaterial(bool isPlayer) const override {
        return isPlayer ? player : nullptr;
    }
    void playBlockExitCue() override { ++blockExitCues; }
};

// Replaces the gauge's own reaction entirely: it keeps the last level it was told and counts the
// calls, so a test can check both the value and how often it was sent.
struct Gauge : game::EnergyGauge {
    int reports = 0;
    void adjustForEnergyLevel(float e) override {
        energy = e;
        ++reports;
    }
};

/// A bare racer: attributes and runner (no body, feet or animator), on lane 4.
struct BareRacer {
    engine::World world{3};
    engine::GameObject* racer = nullptr;
    game::PlayerAttributes* att = nullptr;
    PlayerAnimationV2* anim = nullptr;

    // The attributes are added first because the runner is then pointed at them. The tag doubles
    // as the object's name.
    explicit BareRacer(const char* tag) {
        racer = world.createObject(tag);
        racer->setTag(tag);
        att = racer->addComponent<game::PlayerAttributes>();
        att->setPaths(game::PlayerAttributes::DEFAULT_PATH_LENGTH);
        att->lane = 4;
        anim = racer->addComponent<PlayerAnimationV2>();
        anim->attributes = att;
    }
};

}  // namespace

TEST(RacerAgainstAScriptedRace, TheHostHandsTheRaceAndOnlyTheLivePlayerFalseStartsAndCuesItsExit) {
    // The second and third cases each change one thing from the first, the view or the tag, so the
    // rights are shown to need both a live view and the player's tag.
    struct Case {
        const char* tag;
        int view;
        bool playerRights;
    } cases[] = {
        {"Player", RaceContext::VIEW_MODE_LIVE, true},
        {"Player", RaceContext::VIEW_MODE_REPLAY, false},
        {"Bot", RaceContext::VIEW_MODE_LIVE, false},
    };
    for (const Case& c : cases) {
        BareRacer r(c.tag);
        ScriptedRace race;
        race.view = c.view;
        ScriptedHost host;
        host.race = &race;
        // The host must be in place before init, since init is where the runner fetches the race
        // from it.
        r.anim->globalController = &host;
        r.anim->init(RaceContext::RACE_EVENT_100M);
        ASSERT_EQ(r.anim->raceManager, &race) << "init takes the race from its host";
        EXPECT_EQ(r.anim->canFalseStart, c.playerRights) << c.tag << " view " << c.view;

        // A press in "set" on tick 0 leaves the blocks; the next press launches.
        r.anim->mode = PlayerAnimationV2::Set;
        // The flag is set once and both applyInput calls work from it. The first, on tick 0, only
        // moves the mode from Set to Run; the block is kicked by the time the second, on tick 2,
        // has run.
        r.anim->rightInput = true;
        r.anim->applyInput(0);
        EXPECT_EQ(r.anim->mode, PlayerAnimationV2::Run);
        EXPECT_EQ(race.falseStarts, c.playerRights ? 1 : 0) << c.tag;
        r.anim->applyInput(2);
        // Comparing the whole vector checks lane and count together: a second kick would give {4,
        // 4} and fail.
        EXPECT_EQ(race.kickedLanes, std::vector<int>{4}) << "the block of the racer's own lane, once";
        EXPECT_EQ(host.blockExitCues, c.playerRights ? 1 : 0) << c.tag;
    }
}

TEST(RacerAgainstAScriptedRace, TheBotReactsOnTheRaceClockAndTheGaugeHearsEveryStrike) {
    BareRacer r("Bot");
    ScriptedRace race;
    // No host takes part here. The race is set directly on the runner and on the AI, each before
    // its own init.
    r.anim->raceManager = &race;
    r.anim->init(RaceContext::RACE_EVENT_100M);
    auto* ai = r.racer->addComponent<game::Bot_AI>();
    ai->raceManager = &race;
    ai->anim = r.anim;
    ai->att = r.att;
    ai->init(1.0f);
    ASSERT_GT(ai->reactionTime, 0.0f);

    // The clock stands exactly on the reaction time first, which must not count as passed; one
    // hundredth of a second more must.
    race.clock = ai->reactionTime;
    ai->runAI(0);
    EXPECT_FALSE(ai->reaction) << "not before the clock has passed the reaction time";
    race.clock = ai->reactionTime + 0.01f;
    ai->runAI(1);
    EXPECT_TRUE(ai->reaction);

    // The gauge is attached only now, so its count starts from the two updateEnergy calls below.
    Gauge gauge;
    r.anim->emc = &gauge;
    r.anim->updateEnergy(20.0f, 1.0f);
    r.anim->updateEnergy(20.0f, 1.0f);
    EXPECT_EQ(gauge.reports, 2);
    // The gauge is told the level that remains after the strike, not the amount the strike cost.
    EXPECT_FLOAT_EQ(gauge.energy, r.anim->energy);
    EXPECT_LT(gauge.energy, 100.0f);
}
