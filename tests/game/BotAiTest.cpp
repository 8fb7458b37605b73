/*
 * Tests the bot controller that plays a runner by writing key states, 1 for held and 0 for
 * released, into the racer's input paths, one entry per race tick. The fixture builds a bot with
 * the attributes and animation parts the controller reads, and the tests set the race clock by
 * hand before each runAI() call, so no frames or physics run. init() comes first, as it draws the
 * reaction time and derives the rhythm and modifiers from the difficulty and the race event. The
 * tests then check when the bot reacts, how long it holds and releases each key, and how speed,
 * torso angle and energy change that rhythm.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/racer/Bot_AI.h"
#include "game/racer/PlayerAnimationV2.h"

using game::Bot_AI;
using game::PlayerAttributes;
using game::RaceManager;

namespace {

/// A bot in the field with the parts its controller reads, and a race manager.
struct BotFixture : ::testing::Test {
    engine::World world{21};
    RaceManager* rm = nullptr;
    engine::GameObject* racer = nullptr;
    PlayerAttributes* att = nullptr;
    game::PlayerAnimationV2* anim = nullptr;
    Bot_AI* ai = nullptr;

    void SetUp() override {
        rm = world.createObject("Race Manager")->addComponent<RaceManager>();
        // The event has to be known before init(), which chooses its pace, upright angle and
        // attribute factors by it.
        rm->raceEvent = RaceManager::RACE_EVENT_100M;
        racer = makeBot(1);
    }

    // Points att, anim and ai at the new bot, so a test that calls this again works on that one
    // from then on; racer keeps the bot made in SetUp. init() is left to the caller, which can
    // change attributes first.
    engine::GameObject* makeBot(int leadLeg) {
        engine::GameObject* o = world.createObject("Bot");
        o->setTag("Bot");
        att = o->addComponent<PlayerAttributes>();
        // The paths must exist before init(), because the controller takes over the same path
        // objects and writes into them.
        att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
        att->leadLeg = leadLeg;
        anim = o->addComponent<game::PlayerAnimationV2>();
        anim->attributes = att;
        anim->leadLeg = leadLeg;
        anim->torsoAngle_upright = 320.0f;  // as the runner derives it for KNEE_DOMINANCE 1
        anim->torsoAngle = 350.0f;          // leaning forward in the drive phase
        ai = o->addComponent<Bot_AI>();
        ai->raceManager = rm;
        ai->anim = anim;
        ai->att = att;
        return o;
    }

    /// Runs the race from the start signal: race time 0 at tick 0, 0.01 s per tick,
    /// until the bot has reacted; returns the first tick on which it may write input.
    int runUntilReacted() {
        // Needs init() first, and ends only when the controller sets its reaction flag. With a
        // reaction time of 0.053 s the flag is set at tick 6 (0.06 s), and 7 is returned, since
        // the reacting tick itself writes no input.
        int tick = 0;
        while (!ai->reaction) {
            rm->raceTick = tick;
            rm->raceTime = 0.01f * static_cast<float>(tick);
            ai->runAI(tick);
            ++tick;
        }
        return tick;
    }

    /// Runs ticks [from, to) with the race clock following.
    void run(int from, int to) {
        for (int t = from; t < to; ++t) {
            // Tick and time are moved together before the call, because the controller reads the
            // race manager as well as its argument.
            rm->raceTick = t;
            rm->raceTime = 0.01f * static_cast<float>(t);
            ai->runAI(t);
        }
    }

    /// Lengths of the runs of equal values in path[from, to), with the value of the first run.
    static std::vector<int> runs(const game::IntPath& path, int from, int to, int& firstValue) {
        // The values 1, 1, 0, 0, 0 give {2, 3} with firstValue 1, so even indices belong to the
        // first value and odd ones to the other. from must lie inside the path, as it is read
        // before the loop.
        std::vector<int> out;
        firstValue = (*path)[static_cast<size_t>(from)];
        int prev = firstValue, len = 0;
        for (int t = from; t < to; ++t) {
            const int v = (*path)[static_cast<size_t>(t)];
            if (v == prev) {
                ++len;
            } else {
                out.push_back(len);
                prev = v;
                len = 1;
            }
        }
        // The last run ends at the limit and not at a change of value, so it may be cut short; the
        // rhythm tests leave it out of their comparisons.
        out.push_back(len);
        return out;
    }
};

}  // namespace

TEST_F(BotFixture, ReactionTimeWindowScalesWithDifficulty) {
    struct Case {
        float d, lo, hi;  // window in seconds, worked out by hand
    };
    // The numbers fit lo = 0.01 × (2 - d)^4 and hi = lo × (21 - 10 × d^10). For d = 0.5 that is
    // 0.01 × 5.0625 = 0.050625 and 0.050625 × 20.99 = 1.062631.
    const Case cases[] = {
        {1.0f, 0.01f, 0.11f},
        {0.9f, 0.014641f, 0.256411f},
        {0.5f, 0.050625f, 1.062631f},
        {0.0f, 0.16f, 3.36f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.d);
        float seenLo = 1e9f, seenHi = -1.0f;
        // Each init() draws a new reaction time. If the draws are spread evenly, the chance that
        // 400 of them all miss the outer 5% at one end is about one in a billion.
        for (int i = 0; i < 400; ++i) {
            ai->init(c.d);
            seenLo = std::min(seenLo, ai->reactionTime);
            seenHi = std::max(seenHi, ai->reactionTime);
        }
        EXPECT_GE(seenLo, c.lo - 1e-5f);
        EXPECT_LE(seenHi, c.hi + 1e-5f);
        EXPECT_LT(seenLo, c.lo + (c.hi - c.lo) * 0.05f) << "the window is used down to its start";
        EXPECT_GT(seenHi, c.hi - (c.hi - c.lo) * 0.05f) << "and up to its end";
    }
}

TEST_F(BotFixture, InitScalesPowerAndRunnerModifiers) {
    att->POWER = 3.0f;
    att->TURNOVER = 1.21f;
    att->TRANSITION_PIVOT_SPEED = 180.0f;
    // init() changes the attributes in place, so the values above must be set before it, and a
    // second call would scale POWER again.
    ai->init(0.8f);
    EXPECT_FLOAT_EQ(ai->difficulty, 0.8f);
    EXPECT_FLOAT_EQ(ai->cadenceModifier, std::pow(1.21f, 0.01f));
    EXPECT_FLOAT_EQ(anim->quicknessMod, std::pow(0.8f, 0.3f));
    EXPECT_FLOAT_EQ(ai->quicknessModifier, std::pow(0.8f, 0.3f));
    EXPECT_FLOAT_EQ(anim->powerMod, 0.64f);
    EXPECT_FLOAT_EQ(att->POWER, 3.0f * 0.64f * 1.1f) << "difficulty squared, then the 100m factor";
    EXPECT_FLOAT_EQ(ai->modifierCapSpeed, 23.0f * 0.8f);
    EXPECT_FLOAT_EQ(ai->transitionPivotSpeed, 180.0f);
    // A higher TURNOVER shortens both phases slightly: 1.21^0.01 is about 1.0019, so c is about
    // 0.9981 and the release phase about 2695 instead of 2700.
    const float c = 2.0f - std::pow(1.21f, 0.01f);
    EXPECT_FLOAT_EQ(ai->freeTicks, c * 2700.0f);
    EXPECT_FLOAT_EQ(ai->downTicks, c * 1000.0f);
    EXPECT_EQ(ai->tickRate, 100.0f);
    // Right lead: right held from the start, left part-way through its gap.
    EXPECT_EQ(ai->inputRight, 1);
    EXPECT_FLOAT_EQ(ai->frequencyRight, ai->downTicks);
    EXPECT_EQ(ai->ticksPassedRight, 0.0f);
    EXPECT_EQ(ai->inputLeft, 0);
    EXPECT_FLOAT_EQ(ai->frequencyLeft, ai->freeTicks);
    // Starting the left counter part-way offsets the two keys. With c = 1 it starts at 500 + 310 =
    // 810 of 2700, which leaves 1890, or 19 ticks at 100 per tick.
    EXPECT_FLOAT_EQ(ai->ticksPassedLeft, ai->downTicks * 0.5f + 310.0f);
    // Compares the pointers and not the contents: both sides have to share one path, or the racer
    // would never see the bot's input.
    EXPECT_EQ(ai->rightInputPath, att->rightInputPath) << "writes go to the racer's own paths";
    EXPECT_EQ(ai->leftInputPath, att->leftInputPath);
    EXPECT_FALSE(ai->reaction);
    EXPECT_FALSE(ai->topEndFlag);
    EXPECT_FALSE(ai->maintenanceFlag);
    EXPECT_FALSE(ai->forward);
}

TEST_F(BotFixture, SpecialAttributesPerEvent) {
    struct Case {
        int event;
        float uprightOffset, pace, threshold, cruise, power, knee, fitness;
    };
    const Case cases[] = {
        {RaceManager::RACE_EVENT_60M, 6.5f, 0.95f, 0.0f, 0.55f, 1.1f, 0.9f, 1.0f},
        {RaceManager::RACE_EVENT_100M, 6.5f, 0.95f, 0.0f, 0.55f, 1.1f, 0.9f, 1.0f},
        {RaceManager::RACE_EVENT_200M, 5.5f, 0.95f, 75.0f, 0.55f, 1.08f, 0.9f, 1.0f},
        {RaceManager::RACE_EVENT_400M, 5.5f, 0.8f, 75.0f, 0.8f, 1.06f, 0.95f, 1.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event);
        rm->raceEvent = c.event;
        // init() multiplies these in place, so they are set again for each event; otherwise the
        // factors of earlier cases would pile up.
        att->POWER = 2.0f;
        att->KNEE_DOMINANCE = 0.5f;
        att->FITNESS = 0.8f;
        att->CRUISE = 1.0f;
        anim->torsoAngle_upright = 321.0f;
        // Difficulty 1 makes the difficulty factor on POWER equal to 1, which leaves the event's
        // factor alone in the result.
        ai->init(1.0f);
        EXPECT_FLOAT_EQ(ai->torsoAngle_upright, 321.0f - c.uprightOffset);
        EXPECT_EQ(ai->torsoAngle_back, ai->torsoAngle_upright);
        EXPECT_FLOAT_EQ(ai->pace, c.pace);
        EXPECT_FLOAT_EQ(ai->energyThreshold, c.threshold);
        EXPECT_FLOAT_EQ(att->CRUISE, c.cruise);
        EXPECT_FLOAT_EQ(att->POWER, 2.0f * c.power);
        EXPECT_FLOAT_EQ(att->KNEE_DOMINANCE, 0.5f * c.knee);
        EXPECT_FLOAT_EQ(att->FITNESS, 0.8f * c.fitness);
    }
}

TEST_F(BotFixture, NeverPressesBeforeItsReactionTime) {
    ai->init(1.0f);
    anim->speedHoriz = 0.0f;
    const float reactAt = ai->reactionTime;
    const int first = runUntilReacted();
    // The tick on which it reacted still wrote nothing: no input before first.
    for (int t = 0; t < first; ++t) {
        EXPECT_EQ((*att->rightInputPath)[static_cast<size_t>(t)], 0) << t;
        EXPECT_EQ((*att->leftInputPath)[static_cast<size_t>(t)], 0) << t;
    }
    // first - 1 is the tick that reacted and first - 2 the one before it, so the two checks
    // together place the reaction on the earliest tick whose time exceeds the reaction time.
    EXPECT_GT(0.01f * static_cast<float>(first - 1), reactAt) << "reacted only once race time passed it";
    EXPECT_LE(0.01f * static_cast<float>(first - 2), reactAt);
    run(first, first + 1);
    EXPECT_EQ((*att->rightInputPath)[static_cast<size_t>(first)], 1) << "first input right after reacting";
}

TEST_F(BotFixture, DriveRhythmHoldsTenReleasesTwentySevenLeadLegFirst) {
    for (int leadLeg : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "lead leg " << leadLeg);
        // A new bot for each lead leg gives empty paths and a lead leg that is set before init()
        // reads it.
        makeBot(leadLeg);
        ai->init(1.0f);
        anim->speedHoriz = 10.0f;  // tickRate 100: between 3 units/s and 1.1 × the cap speed
        const int first = runUntilReacted();
        // One cycle is 10 + 27 = 37 ticks, so 300 ticks hold about eight cycles, enough for the
        // six runs required below.
        run(first, first + 300);
        const game::IntPath& lead = leadLeg ? att->rightInputPath : att->leftInputPath;
        const game::IntPath& other = leadLeg ? att->leftInputPath : att->rightInputPath;
        EXPECT_EQ(ai->tickRate, 100.0f);

        int v = 0;
        std::vector<int> leadRuns = runs(lead, first, first + 300, v);
        EXPECT_EQ(v, 1) << "the lead leg's key goes down first";
        ASSERT_GE(leadRuns.size(), 6u);
        // At 100 per tick a held phase of 1000 lasts 10 ticks and a release of 2700 lasts 27. Even
        // runs are the held ones here, because this key starts down.
        for (size_t i = 0; i + 1 < leadRuns.size(); ++i) EXPECT_EQ(leadRuns[i], i % 2 == 0 ? 10 : 27) << i;

        std::vector<int> otherRuns = runs(other, first, first + 300, v);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(otherRuns[0], 19) << "the other key starts part-way through its gap";
        // This key starts released, so the odd runs are the presses. Run 0 is left out because of
        // its shorter first gap.
        for (size_t i = 1; i + 1 < otherRuns.size(); ++i) EXPECT_EQ(otherRuns[i], i % 2 == 1 ? 10 : 27) << i;
    }
}

TEST_F(BotFixture, RhythmRateFollowsSpeed) {
    struct Case {
        float speed;
        bool curve;
        float tickRate;
    };
    // Cap speed 23 at difficulty 1: full rate up to 25.3 units/s (37.95 on a curve), +20% at most.
    const Case cases[] = {
        {0.0f, false, 50.0f},   {2.99f, false, 50.0f},  {3.0f, false, 100.0f}, {25.0f, false, 100.0f},
        {26.6f, false, 105.0f}, {27.9f, false, 110.0f}, {40.0f, false, 120.0f}, {27.9f, true, 100.0f},
        {2.0f, true, 50.0f},    {46.0f, true, 120.0f},
    };
    ai->init(1.0f);
    // Setting the flag by hand skips the wait for the reaction time, so the first runAI() call
    // already works out the rhythm.
    ai->reaction = true;
    for (const Case& c : cases) {
        anim->speedHoriz = c.speed;
        anim->onCurve = c.curve;
        ai->runAI(1);
        EXPECT_EQ(ai->tickRate, c.tickRate) << c.speed << (c.curve ? " on a curve" : "");
        EXPECT_EQ(ai->curveModifier, c.curve ? 1.5f : 1.0f);
        EXPECT_EQ(ai->zSpeed, c.speed);
    }
}

TEST_F(BotFixture, StandstillRunsAtHalfRateDoublingTheFirstHeldPhase) {
    ai->init(1.0f);
    anim->speedHoriz = 0.0f;
    const int first = runUntilReacted();
    run(first, first + 60);
    EXPECT_EQ(ai->tickRate, 50.0f);
    int v = 0;
    std::vector<int> r = runs(att->rightInputPath, first, first + 60, v);
    EXPECT_EQ(v, 1);
    // At 50 per tick the held phase of 1000 takes 20 ticks instead of 10.
    EXPECT_EQ(r[0], 20);
}

TEST_F(BotFixture, TopEndMaintenanceAndLeanLock) {
    ai->init(1.0f);  // 100m: bot upright threshold 320 - 6.5 = 313.5
    anim->speedHoriz = 10.0f;
    ai->reaction = true;
    // Ticks 101 and 102 are not multiples of 10, so the change to the maintenance rhythm cannot
    // happen yet and the top-end flag is seen on its own.
    rm->raceTick = 101;
    anim->torsoAngle = 314.0f;
    ai->runAI(101);
    EXPECT_FALSE(ai->topEndFlag) << "still driving above the threshold";
    EXPECT_EQ(ai->downTicks, 1000.0f);

    // A smaller angle is more upright: 313 is below the threshold of 313.5, while 314 was still
    // above it.
    anim->torsoAngle = 313.0f;
    rm->raceTick = 102;
    ai->runAI(102);
    EXPECT_TRUE(ai->topEndFlag);
    EXPECT_EQ(ai->downTicks, 1115.0f) << "the held phase lengthens once out of the drive";
    EXPECT_FALSE(ai->maintenanceFlag);

    // Leaning forward again at a multiple of 10 shortens the held phase by 6 on the next tick.
    anim->torsoAngle = 315.0f;
    // Runs ticks 103 to 110. The last one is the multiple of 10 that notices the lean and raises
    // the forward flag, without touching the held phase yet.
    run(103, 111);
    EXPECT_TRUE(ai->forward);
    EXPECT_EQ(ai->downTicks, 1115.0f);
    // Tick 111 uses up the flag: 1115 - 6 = 1109, and the flag drops so that the cut is made once.
    run(111, 112);
    EXPECT_FALSE(ai->forward);
    EXPECT_EQ(ai->downTicks, 1109.0f);
    EXPECT_FALSE(anim->leanLock);

    // Upright at the next multiple of 10: the maintenance rhythm and the lean lock.
    anim->torsoAngle = 313.0f;
    run(112, 119);
    EXPECT_FALSE(ai->maintenanceFlag) << "only on multiples of 10";
    // Covers ticks 119 and 120; the second is the first multiple of 10 with the torso upright
    // again.
    run(119, 121);
    EXPECT_TRUE(ai->maintenanceFlag);
    // The factor is 2 - pace, and the 100m pace is 0.95, so both phases are stretched by 1.05:
    // 2400 becomes 2520 and 1175 becomes 1233.75.
    EXPECT_FLOAT_EQ(ai->freeTicks, 2400.0f * 1.05f);
    EXPECT_FLOAT_EQ(ai->downTicks, 1175.0f * 1.05f);
    EXPECT_TRUE(anim->leanLock);
    EXPECT_EQ(att->leanLockTick, 120);

    // The lock, once set, keeps its tick.
    run(121, 141);
    EXPECT_EQ(att->leanLockTick, 120);
}

TEST_F(BotFixture, MaintenancePressOfTheLeftKeyRealignsTheRight) {
    ai->init(1.0f);
    ai->reaction = true;
    // The flags are set by hand to start directly in the maintenance phase; tick 7 then keeps
    // clear of the checks made on multiples of 10.
    ai->maintenanceFlag = true;
    ai->topEndFlag = true;
    anim->torsoAngle = 300.0f;
    anim->speedHoriz = 10.0f;
    ai->inputLeft = 0;
    ai->ticksPassedLeft = ai->frequencyLeft;  // the left key's gap ends now
    // An arbitrary value that the realignment has to overwrite. Without it the counter would only
    // advance by one tick's worth from 5.
    ai->ticksPassedRight = 5.0f;
    rm->raceTick = 7;
    ai->runAI(7);
    EXPECT_EQ(ai->inputLeft, 1);
    // A quarter of the release phase plus one tick's advance: with a freeTicks of 2700 and a rate
    // of 100 that is 675 + 100 = 775.
    EXPECT_FLOAT_EQ(ai->ticksPassedRight, ai->freeTicks * 0.25f + ai->tickRate);
}

TEST_F(BotFixture, PacingOnlyInTheLongRaces) {
    struct Case {
        int event;
        float energy;
        float paceAfter;  // < 0: expect pace moved towards 1 - energy / 1000
    };
    // The energy threshold is 75 in the 200m and 400m and 0 in the shorter races. So 80 leaves the
    // 400m pace at 0.8, 50 moves it a step towards 0.95, and 30 or 10 puts it at 1. In the 60m and
    // 100m even an energy of 20 changes nothing.
    const Case cases[] = {
        {RaceManager::RACE_EVENT_60M, 20.0f, 0.95f},  {RaceManager::RACE_EVENT_100M, 20.0f, 0.95f},
        {RaceManager::RACE_EVENT_100M, 50.0f, 0.95f}, {RaceManager::RACE_EVENT_400M, 80.0f, 0.8f},
        {RaceManager::RACE_EVENT_400M, 50.0f, -1.0f}, {RaceManager::RACE_EVENT_400M, 30.0f, 1.0f},
        {RaceManager::RACE_EVENT_200M, 10.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << " energy " << c.energy);
        rm->raceEvent = c.event;
        ai->init(1.0f);
        // Pace and release phase are noted after init(), which resets them for the event, so that
        // the single runAI() call below is the only thing that can change them.
        const float pace0 = ai->pace;
        ai->reaction = true;
        ai->topEndFlag = true;
        anim->torsoAngle = 330.0f;  // leaning: no maintenance switch
        anim->speedHoriz = 10.0f;
        anim->energy = c.energy;
        const float free0 = ai->freeTicks;
        rm->raceTick = 3;
        ai->runAI(3);
        if (c.paceAfter < 0.0f) {
            const float expected = pace0 + ((1.0f - c.energy / 1000.0f) - pace0) * Bot_AI::D_TIME;
            EXPECT_FLOAT_EQ(ai->pace, expected);
        } else {
            EXPECT_FLOAT_EQ(ai->pace, c.paceAfter);
        }
        // A pace of 1 gives 2400 × 1 = 2400. Where pacing did not act, the release phase must keep
        // the value init() gave it.
        if (ai->pace != pace0)
            EXPECT_FLOAT_EQ(ai->freeTicks, 2400.0f * (2.0f - ai->pace)) << "pacing sets the maintenance rhythm";
        else
            EXPECT_EQ(ai->freeTicks, free0);
    }
}

TEST_F(BotFixture, WritesNothingPastTheEndOfItsPaths) {
    // Shortened before init(), so that the controller works with the five-entry paths.
    att->setPaths(5);
    ai->init(1.0f);
    ai->reaction = true;
    anim->speedHoriz = 10.0f;
    // Ticks 5 to 7 lie past the end and must neither write nor grow the path. Tick 4 is the last
    // valid entry, and it is 1 because the right key is held for the first 10 ticks.
    run(0, 8);
    EXPECT_EQ(att->rightInputPath->size(), 5u);
    EXPECT_EQ((*att->rightInputPath)[4], 1);
}
