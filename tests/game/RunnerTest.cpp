// The runner model: power, speed limits, limb speed, energy, input, lean and layer weights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RacerTestWorld.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/race/EnergyMeterController.h"

using engine::Vec3;
using game::PlayerAnimationV2;
using game::RaceManager;
using sprint_test::RacerTestWorld;

namespace {

// Checks the runner's arithmetic step by step: power, speed limits, limb speed, energy cost,
// input, lean, layer weights and ghost playback. Most tests build a prepared racer, overwrite the
// public fields one calculation reads, call that calculation directly and compare the result with
// a number worked out beforehand. Because the fields keep their values between calls, later checks
// in a test often build on the state left by earlier ones, so the order inside a test matters.
// Attributes and recorded paths are filled in before init is called again, and mode and energy are
// set after it. This struct is one row of the power table, listing the inputs that are varied and
// the power they should give.
struct PowerCase {
    const char* name;
    bool rightDown, leftDown;
    float lean;  // the right foot's leanMagnitude
    float torso;
    bool curve;
    float energy;
    float speed;
    float expected;
};

// Expected values worked out by hand from maxPower 2.8875, lean threshold 0.825, upright 320.
const PowerCase POWER_CASES[] = {
    {"fresh, one foot down", true, false, 0.375f, 330.0f, false, 100.0f, 10.0f, 2.8875f},
    {"flight phase", false, false, 0.375f, 330.0f, false, 100.0f, 10.0f, 2.8875f},
    {"double support is a fifth", true, true, 0.375f, 330.0f, false, 100.0f, 10.0f, 0.5775f},
    {"lean at the threshold is free", false, false, 0.825f, 330.0f, false, 100.0f, 10.0f, 2.8875f},
    {"full lean", false, false, 1.0f, 330.0f, false, 100.0f, 10.0f, 0.6196602f},
    {"torso at 288 (0.9 of upright)", false, false, 0.375f, 288.0f, false, 100.0f, 10.0f, 2.338875f},
    {"curve", false, false, 0.375f, 330.0f, true, 100.0f, 10.0f, 2.6709375f},
    {"energy 80 has no fatigue", false, false, 0.375f, 330.0f, false, 80.0f, 10.0f, 2.8875f},
    {"energy 79", false, false, 0.375f, 330.0f, false, 79.0f, 10.0f, 2.8532002f},
    {"energy 79 with a bent torso uses its factor twice", false, false, 0.375f, 288.0f, false, 79.0f, 10.0f,
     1.8918122f},
    {"energy 79 with full lean", false, false, 1.0f, 330.0f, false, 79.0f, 10.0f, 0.1419103f},
    {"energy 79 in double support", true, true, 0.375f, 330.0f, false, 79.0f, 10.0f, 0.5706400f},
    {"energy 20 is not burn-out", false, false, 0.375f, 330.0f, false, 20.0f, 0.0f, 0.7736865f},
    {"energy 19 burns out to 50 at a standstill", false, false, 0.375f, 330.0f, false, 19.0f, 0.0f, 1.8476002f},
    {"burn-out at 27 units/s sinks a little", false, false, 0.375f, 330.0f, false, 19.0f, 27.0f, 1.8451623f},
    {"curve with burn-out", false, false, 0.375f, 330.0f, true, 10.0f, 0.0f, 1.5870273f},
};

// Holds no state of its own; each case builds a fresh racer, so burn-out from one row can't carry
// over into the next.
class PowerModifiers : public ::testing::TestWithParam<PowerCase> {};

}  // namespace

// Some rows by hand: double support gives 2.8875 × 0.2 = 0.5775. A torso at 288 is 0.9 of upright,
// and its square 0.81 gives 2.338875. The curve row is 2.8875 × 0.925 = 2.6709375.
TEST_P(PowerModifiers, MatchTheHandWorkedValue) {
    const PowerCase& c = GetParam();
    RacerTestWorld w;
    // These assignments come after the racer's set-up and straight before the single call, so no
    // update gets in between to recompute them.
    w.right->groundContact = c.rightDown;
    w.left->groundContact = c.leftDown;
    w.right->leanMagnitude = c.lean;
    w.anim->torsoAngle = c.torso;
    w.anim->onCurve = c.curve;
    w.anim->energy = c.energy;
    w.anim->speedHoriz = c.speed;
    EXPECT_NEAR(w.anim->applyPowerModifiers(), c.expected, 2e-4f) << c.name;
}

// Test names may contain just letters, digits and underscores, so the readable row names with
// their spaces and commas can't be used. The index names the test and the row name appears in the
// failure message.
INSTANTIATE_TEST_SUITE_P(Runner, PowerModifiers, ::testing::ValuesIn(POWER_CASES),
                         [](const ::testing::TestParamInfo<PowerCase>& i) { return "case" + std::to_string(i.index); });

// Calling applyPowerModifiers isn't free of side effects: in burn-out each call can lower
// energyBurnoutMod a little, and the value is carried into the next call.
TEST(Runner, BurnOutSinksTowardsAQuarterAndPowerModScales) {
    RacerTestWorld w;
    w.anim->energy = 10.0f;
    w.anim->speedHoriz = 27.0f;
    float first = w.anim->applyPowerModifiers();
    for (int i = 0; i < 20000; ++i) w.anim->applyPowerModifiers();
    // The modifier scales the burn-out energy of 50, so at 0.5 the racer is treated as having 50 ×
    // 0.5 = 25.
    EXPECT_NEAR(w.anim->energyBurnoutMod, 0.5f, 1e-3f) << "effective energy sinks from 50 towards 25";
    EXPECT_LT(w.anim->applyPowerModifiers(), first);
    // Energy is put back above the fatigue limit to show that recovery doesn't restore the
    // modifier. At 90 the worn modifier also has no effect on power, which is why the last check
    // can expect the full 2.8875 times powerMod.
    w.anim->energy = 90.0f;
    w.anim->applyPowerModifiers();
    EXPECT_NEAR(w.anim->energyBurnoutMod, 0.5f, 1e-3f) << "never reset within a race";

    w.anim->powerMod = 0.25f;
    EXPECT_NEAR(w.anim->applyPowerModifiers(), 2.8875f * 0.25f, 1e-5f);
}

// Each limit is tried on its own by choosing the current and previous speeds so that the others
// stay out of the way.
TEST(Runner, SpeedLimits) {
    RacerTestWorld w;
    // No running backwards along the track axis, whichever way the racer faces.
    w.rb->setVelocity(Vec3(1.0f, 0.0f, -3.0f));
    // Equal speeds mean no gain, so the acceleration cap can't touch the velocity while the
    // backward limit is tested.
    w.anim->speedHoriz = w.anim->speedHoriz_lastFrame = 3.2f;
    w.anim->applySpeedModifiers();
    EXPECT_FLOAT_EQ(w.rb->velocity().z, 0.0f);
    EXPECT_FLOAT_EQ(w.rb->velocity().x, 1.0f);
    // Facing 180 degrees, forward is negative z, so now a positive z speed is the backward one and
    // must be removed.
    w.anim->turnTowardsY(180.0f);
    w.rb->setVelocity(Vec3(0.0f, 0.0f, 3.0f));
    w.anim->applySpeedModifiers();
    EXPECT_FLOAT_EQ(w.rb->velocity().z, 0.0f);
    w.rb->setVelocity(Vec3(0.0f, 0.0f, -3.0f));
    w.anim->applySpeedModifiers();
    EXPECT_FLOAT_EQ(w.rb->velocity().z, -3.0f);
    // Turns the racer back, because the checks below expect positive z to be forward again.
    w.anim->turnTowardsY(0.0f);

    // A gain beyond driveModifier × 0.5 per step is cut back to the cap.
    const float cap = 0.8408964f * 0.5f + 10.0f;
    // The cap is 0.8408964 × 0.5 + 10 = 10.4204482. The drive modifier is asserted first so that a
    // changed default shows up here and not as a puzzling speed.
    ASSERT_NEAR(w.anim->driveModifier, 0.8408964f, 1e-5f);
    w.anim->speedHoriz_lastFrame = 10.0f;
    // A gain of 2 in one step, well over the allowed 0.42, so the z speed of 12 has to come down
    // to about 10.42.
    w.anim->speedHoriz = 12.0f;
    w.rb->setVelocity(Vec3(0.0f, -1.0f, 12.0f));
    w.anim->applySpeedModifiers();
    EXPECT_NEAR(w.rb->velocity().z, cap, 1e-4f);
    EXPECT_FLOAT_EQ(w.rb->velocity().y, -1.0f) << "falling is not capped";

    // Braking is never capped.
    w.anim->speedHoriz_lastFrame = 20.0f;
    // A loss of 8 in one step; the cap works on gains alone, so the speed stays at 12.
    w.anim->speedHoriz = 12.0f;
    w.rb->setVelocity(Vec3(0.0f, 0.0f, 12.0f));
    w.anim->applySpeedModifiers();
    EXPECT_FLOAT_EQ(w.rb->velocity().z, 12.0f);

    // Upward speed is capped.
    w.rb->setVelocity(Vec3(0.0f, 9.0f, 12.0f));
    w.anim->applySpeedModifiers();
    EXPECT_FLOAT_EQ(w.rb->velocity().y, w.anim->maxUpSpeed);
}

// Runs one full fixed update per row and reads the limb speed the runner hands to the animator.
// For the middle row, 4.7 lies halfway between 4 and 5.4, so half of the 0.35 rise is added:
// 1.175.
TEST(Runner, LimbSpeedFollowsSpeedAndFatigue) {
    struct Case {
        float base, speed, energy, mod, expected;
    } cases[] = {
        {1.0f, 0.0f, 100.0f, 1.0f, 1.0f},       // standstill: the base
        {1.0f, 4.0f, 100.0f, 1.0f, 1.0f},       // still the base at 4 units/s
        {1.0f, 4.7f, 100.0f, 1.0f, 1.175f},     // linear in between
        {1.0f, 5.4f, 100.0f, 1.0f, 1.35f},      // top reached at 5.4
        {1.0f, 20.0f, 100.0f, 1.0f, 1.35f},     // and held
        {1.0f, 20.0f, 35.0f, 1.0f, 1.2816119f}, // tired below 70
        {0.9f, 0.0f, 10.0f, 1.0f, 0.95f},       // never below 0.95 before the multiplier
        {0.9f, 0.0f, 10.0f, 0.8f, 0.76f},       // the multiplier comes after the floor
    };
    for (const Case& c : cases) {
        RacerTestWorld w;
        w.att->QUICKNESS = c.base;
        // The constructor has already called init with the default quickness, so it is called
        // again after the attribute changes. Mode and energy follow it, in the same order as in
        // the constructor.
        w.anim->init(RaceManager::RACE_EVENT_100M);
        w.anim->mode = PlayerAnimationV2::Run;
        w.anim->energy = c.energy;
        w.anim->quicknessMod = c.mod;
        w.rb->setVelocity(Vec3(0.0f, 0.0f, c.speed));
        // Matches the body's speed, so the update sees neither a gain nor a loss and the speed
        // under test isn't cut by the acceleration cap.
        w.anim->speedHoriz_lastFrame = c.speed;
        w.anim->fixedUpdate();
        EXPECT_NEAR(w.animator->getFloat("limbSpeed"), c.expected, 1e-4f)
            << "base " << c.base << " speed " << c.speed << " energy " << c.energy;
        // The arm factor is multiplied by the same limb speed, so arms and legs stay in rhythm.
        EXPECT_NEAR(w.animator->getFloat("armFlexR"), c.expected * w.anim->armFlexR, 1e-4f);
    }
}

// The second argument is a stride bonus: the larger it is, the cheaper the strike. The two
// constants stand for its upper and lower ends.
TEST(Runner, EnergyCostPerStrike) {
    RacerTestWorld w;
    const float maxBonus = 2.304f, minBonus = 0.19834028f;
    EXPECT_NEAR(w.anim->energyCost(27.0f, maxBonus), 0.4740741f, 1e-5f);
    EXPECT_NEAR(w.anim->energyCost(27.0f, minBonus), 1.0156532f, 1e-5f) << "a frantic stride costs double";
    w.anim->cruiseWeight = 0.75f;
    // With this cruise weight the strike costs three quarters as much: 0.4740741 × 0.75 =
    // 0.3555556.
    EXPECT_NEAR(w.anim->energyCost(27.0f, maxBonus), 0.3555556f, 1e-5f);
    EXPECT_FLOAT_EQ(w.anim->energyCost(0.0f, maxBonus), 0.1f) << "every strike costs at least 0.1";
    EXPECT_FLOAT_EQ(w.anim->energyCost(3.0f, maxBonus), 0.1f);

    w.anim->energy = 50.0f;
    w.anim->updateEnergy(0.0f, maxBonus);
    // At speed 0 the minimum cost applies, so 50 becomes 49.9.
    EXPECT_FLOAT_EQ(w.anim->energy, 49.9f);
    EXPECT_FLOAT_EQ(w.anim->emc->energy, 49.9f) << "the meter hears every strike";
    // Less energy than even the cheapest strike costs, so the subtraction would go negative
    // without the lower bound.
    w.anim->energy = 0.05f;
    w.anim->updateEnergy(27.0f, minBonus);
    EXPECT_FLOAT_EQ(w.anim->energy, 0.0f) << "energy never drops below 0";
    w.anim->updateEnergy(27.0f, minBonus);
    EXPECT_FLOAT_EQ(w.anim->energy, 0.0f);
}

TEST(Runner, PlayerReadsTheRunButtons) {
    // The tag decides where the inputs come from: this racer reads the buttons, while the bots and
    // ghosts in the next test read their paths.
    RacerTestWorld w("Player");
    w.world.input().queueButton("R", true);
    // The press is queued first and taken up as the frame begins, so readInput has to come after
    // this call.
    w.world.input().beginFrame();
    w.anim->readInput(0);
    EXPECT_TRUE(w.anim->rightInput);
    EXPECT_FALSE(w.anim->leftInput);
}

TEST(Runner, BotsAndGhostsReadTheirPathsAndKeepTheLastValuesPastTheEnd) {
    for (const char* tag : {"Bot", "Ghost"}) {
        RacerTestWorld w(tag);
        // The arrays get ten entries but pathLength is set to 3, so tick 2 is the last one that
        // counts. This separates the end of the recording from the end of the storage.
        w.att->setPaths(10);
        w.att->pathLength = 3;
        (*w.att->rightInputPath)[2] = 1;
        (*w.att->leftInputPath)[1] = 1;
        w.anim->init(RaceManager::RACE_EVENT_100M);
        w.anim->readInput(1);
        EXPECT_FALSE(w.anim->rightInput);
        EXPECT_TRUE(w.anim->leftInput);
        w.anim->readInput(2);
        EXPECT_TRUE(w.anim->rightInput);
        EXPECT_FALSE(w.anim->leftInput);
        w.anim->readInput(3);  // at pathLength: keep
        // Far beyond both the recording and the arrays; the length check has to stop this before
        // any element is looked up.
        w.anim->readInput(50);
        EXPECT_TRUE(w.anim->rightInput) << tag;
        EXPECT_FALSE(w.anim->leftInput) << tag;
    }
}

TEST(Runner, AnInputReadErrorIsLoggedAndTheInputsKept) {
    RacerTestWorld w("Bot");
    w.att->setPaths(2);
    // Makes tick 3 pass the length check and still miss the two-entry arrays, which forces the
    // error path.
    w.att->pathLength = 5;  // longer than the arrays
    (*w.att->rightInputPath)[1] = 1;
    w.anim->init(RaceManager::RACE_EVENT_100M);
    // Loads a pressed input first. Without it, keeping the old value couldn't be told from
    // resetting it to false.
    w.anim->readInput(1);
    ASSERT_TRUE(w.anim->rightInput);
    // Empties the recent messages so that an earlier one mentioning readInput can't satisfy the
    // check below.
    engine::Log::clearRecent();
    w.anim->readInput(3);
    EXPECT_TRUE(w.anim->rightInput);
    EXPECT_TRUE(engine::Log::contains("readInput"));
}

TEST(Runner, InSetAnyInputOnlySwitchesToRun) {
    RacerTestWorld w("Bot", RaceManager::RACE_EVENT_100M, PlayerAnimationV2::Set);
    w.anim->rightInput = true;
    // The first call with an input spends itself on the mode change: neither the launch flag nor
    // the animator's leg flag is set yet.
    w.anim->applyInput(0);
    EXPECT_EQ(w.anim->mode, PlayerAnimationV2::Run);
    EXPECT_FALSE(w.anim->launchFlag) << "the legs start on the next tick";
    EXPECT_FALSE(w.animator->getBool("right"));
    // Now in Run mode, the same still-pressed input goes on to the animator and to the foot on its
    // side, and the launch flag is raised.
    w.anim->applyInput(1);
    EXPECT_TRUE(w.anim->launchFlag);
    EXPECT_TRUE(w.animator->getBool("right"));
    EXPECT_TRUE(w.right->input);
    EXPECT_FALSE(w.left->input);
}

// Each row changes one condition at a time: who is running, whether the race is live, and the
// tick. The change to Run mode must happen in all rows, false start or not.
TEST(Runner, OnlyThePlayerOfALiveRaceFalseStartsAndOnlyUntilTickOne) {
    struct Case {
        const char* tag;
        int viewMode;
        int tick;
        bool falseStart;
    } cases[] = {
        {"Player", RaceManager::VIEW_MODE_LIVE, 0, true},    {"Player", RaceManager::VIEW_MODE_LIVE, 1, true},
        {"Player", RaceManager::VIEW_MODE_LIVE, 2, false},   {"Player", RaceManager::VIEW_MODE_REPLAY, 0, false},
        {"Bot", RaceManager::VIEW_MODE_LIVE, 0, false},      {"Ghost", RaceManager::VIEW_MODE_LIVE, 0, false},
    };
    for (const Case& c : cases) {
        RacerTestWorld w(c.tag, RaceManager::RACE_EVENT_100M, PlayerAnimationV2::Set);
        auto* rm = w.world.createObject("Race Manager")->addComponent<RaceManager>();
        rm->viewMode = c.viewMode;
        w.anim->raceManager = rm;
        // Called again because the constructor's init ran before there was a race manager to refer
        // to.
        w.anim->init(RaceManager::RACE_EVENT_100M);
        w.anim->leftInput = true;
        w.anim->applyInput(c.tick);
        EXPECT_EQ(w.anim->mode, PlayerAnimationV2::Run);
        EXPECT_EQ(rm->fStart, c.falseStart) << c.tag << " tick " << c.tick << " view " << c.viewMode;
        // The flag and the delayed sequence must go together, so a legal start has neither.
        EXPECT_EQ(w.anim->isSequenceRunning("falseStart"), c.falseStart);
    }
}

TEST(Runner, WithoutLeansNeitherLeanNorTiltMoves) {
    RacerTestWorld w;
    w.anim->leans = false;
    w.anim->leanWeight = 0.4f;
    // Three stretches of 50 calls follow: both inputs pressed, none pressed, and the set position.
    // They are the situations in which the lean would otherwise rise, fall and rise again.
    w.anim->rightInput = w.anim->leftInput = true;
    const float pitch = w.anim->root->transform().eulerAngles().x;
    for (int i = 0; i < 50; ++i) w.anim->adjustRotation();
    w.anim->rightInput = w.anim->leftInput = false;
    for (int i = 0; i < 50; ++i) w.anim->adjustRotation();
    w.anim->mode = PlayerAnimationV2::Set;
    for (int i = 0; i < 50; ++i) w.anim->adjustRotation();
    EXPECT_FLOAT_EQ(w.anim->leanWeight, 0.4f);
    EXPECT_FLOAT_EQ(w.anim->zTilt, 0.0f);
    EXPECT_NEAR(w.anim->root->transform().eulerAngles().x, pitch, 1e-3f);
}

// Calls adjustRotation alone, without the rig, so the root's pitch keeps every turn and its change
// can be measured from call to call.
TEST(Runner, LeanBuildsWithInputAndTheTiltStaysWithinFortyFiveDegrees) {
    RacerTestWorld w;
    auto pitch = [&] { return w.anim->root->transform().eulerAngles().x; };
    w.anim->rightInput = w.anim->leftInput = true;
    w.anim->adjustRotation();
    EXPECT_NEAR(w.anim->zTilt, 2 * 0.38333336f, 1e-5f) << "both inputs lean twice as fast";
    EXPECT_NEAR(w.anim->leanWeight, 2 * 0.009666667f, 1e-6f);

    // One more step of 0.7666667 would reach 45.67, so the tilt stops at 45 and the body may turn
    // by just 45 − 44.9 = 0.1 degrees.
    w.anim->zTilt = 44.9f;
    float before = pitch();
    w.anim->adjustRotation();
    EXPECT_FLOAT_EQ(w.anim->zTilt, 45.0f);
    EXPECT_NEAR(pitch() - before, 0.1f, 2e-3f) << "the overshoot is turned back in the same step";

    w.anim->rightInput = w.anim->leftInput = false;
    // The same at the other end: without input the tilt falls, and just 0.5 degrees remain before
    // minus 45.
    w.anim->zTilt = -44.5f;
    before = pitch();
    w.anim->adjustRotation();
    EXPECT_FLOAT_EQ(w.anim->zTilt, -45.0f);
    EXPECT_NEAR(pitch() - before, -0.5f, 2e-3f);

    // Less than one step's decrease, so the weight would go below zero if it weren't held there.
    w.anim->leanWeight = 0.01f;
    w.anim->adjustRotation();
    EXPECT_FLOAT_EQ(w.anim->leanWeight, 0.0f) << "the lean weight stays in [0, 1]";

    // Locked with an input pressed, which would normally raise both values, so unchanged numbers
    // show that the lock is what holds them.
    w.anim->leanLock = true;
    w.anim->rightInput = true;
    w.anim->zTilt = 10.0f;
    w.anim->adjustRotation();
    EXPECT_FLOAT_EQ(w.anim->zTilt, 10.0f) << "a locked lean does not move";
    EXPECT_FLOAT_EQ(w.anim->leanWeight, 0.0f);

    // leanLock is still true from above, so this also shows that the set position takes its own
    // path: the weight gains 0.011111111 × 0.5 = 0.0055556.
    w.anim->mode = PlayerAnimationV2::Set;
    w.anim->adjustRotation();
    EXPECT_NEAR(w.anim->leanWeight, 0.011111111f * 0.5f, 1e-7f) << "the set position builds lean even when locked";
}

TEST(Runner, LayerWeightsAndCruise) {
    RacerTestWorld w;
    w.anim->leanWeight = 1.0f;
    w.anim->runWeight = 1.0f;
    w.anim->setPositionWeight = 0.0f;
    w.anim->speedHoriz = 0.0f;
    w.anim->updateLayerWeights();
    // At a standstill with full lean the uncapped drive would be 1.
    EXPECT_FLOAT_EQ(w.anim->driveWeight, 0.8f) << "drive is capped at 0.8";
    w.anim->speedHoriz = 14.25f;  // half of 0.1425 × 200
    w.anim->updateLayerWeights();
    // Drive fades in a straight line with speed: 0.1425 × 200 = 28.5, and 1 − 14.25 / 28.5 = 0.5.
    EXPECT_NEAR(w.anim->driveWeight, 0.5f, 1e-5f);
    w.anim->speedHoriz = 40.0f;
    w.anim->updateLayerWeights();
    // 40 is past 28.5, which gives 1 − 40 / 28.5, about minus 0.4. Code that uses this weight has
    // to cope with negative values.
    EXPECT_LT(w.anim->driveWeight, 0.0f) << "no lower bound";

    // Cruise grows only above 15 once the speed stops rising, and shrinks below 10.
    w.anim->torsoAngle = 313.0f;
    w.anim->cruiseWeight = 0.0f;
    w.anim->speedHoriz_lastFrame = 20.0f;
    // Same speed as the frame before and above 15, so cruise gains one step.
    w.anim->speedHoriz = 20.0f;
    w.anim->updateLayerWeights();
    EXPECT_NEAR(w.anim->cruiseWeight, 0.011111111f, 1e-6f);
    w.anim->speedHoriz = 20.5f;  // accelerating
    w.anim->updateLayerWeights();
    // The loss is 0.7 of a step: 0.0111111 − 0.0077778 = 0.0033333.
    EXPECT_NEAR(w.anim->cruiseWeight, 0.3f * 0.011111111f, 1e-6f);
    // updateLayerWeights leaves speedHoriz_lastFrame at 20, so this call sees the same gain of 0.5
    // again. Another loss of 0.0077778 would go below zero, so the weight stops at 0.
    w.anim->updateLayerWeights();
    EXPECT_FLOAT_EQ(w.anim->cruiseWeight, 0.0f) << "never below 0";
    w.anim->cruiseWeight = 0.6f;
    w.anim->speedHoriz_lastFrame = 5.0f;
    w.anim->speedHoriz = 5.0f;
    w.anim->updateLayerWeights();
    // One update at speed 5 takes 0.6 down to 0.3, far quicker than cruise builds up.
    EXPECT_NEAR(w.anim->cruiseWeight, 0.3f, 1e-5f);
    EXPECT_NEAR(w.animator->getLayerWeight(1), 0.3f, 1e-5f);

    w.anim->torsoAngle = 0.0f;  // a racer that never ran
    w.anim->cruiseWeight = 0.0f;
    w.anim->speedHoriz_lastFrame = w.anim->speedHoriz = 0.0f;
    w.anim->updateLayerWeights();
    // A torso angle of zero must not turn the weight into NaN or infinity, which would then spread
    // to the animator's layers.
    EXPECT_TRUE(std::isfinite(w.anim->cruiseWeight));

    w.anim->leanWeight = 0.25f;
    w.anim->runWeight = 0.5f;
    w.anim->setPositionWeight = 0.5f;
    w.anim->speedHoriz = 0.0f;
    w.anim->updateLayerWeights();
    EXPECT_FLOAT_EQ(w.animator->getLayerWeight(2), 0.5f);
    // The run weight is split by lean: 0.5 × (1 − 0.25) = 0.375 goes to layer 3 and 0.5 × 0.25 =
    // 0.125 to layer 4. Together with the 0.5 on layer 2 the three add up to 1.
    EXPECT_FLOAT_EQ(w.animator->getLayerWeight(3), 0.375f);
    EXPECT_FLOAT_EQ(w.animator->getLayerWeight(4), 0.125f);
    EXPECT_FLOAT_EQ(w.animator->getLayerWeight(7), 0.125f);
    EXPECT_FLOAT_EQ(w.animator->getLayerWeight(12), 0.125f);
    EXPECT_FLOAT_EQ(w.animator->getLayerWeight(5), 0.375f);
    EXPECT_FLOAT_EQ(w.animator->getLayerWeight(10), 0.375f);
}

// The ghost keeps the direction the physics gives it and takes just the size of its horizontal
// speed, plus the whole vertical speed, from the recording.
TEST(Runner, GhostTakesTheRecordedSpeedAlongItsOwnDirection) {
    RacerTestWorld w("Ghost");
    w.att->setPaths(20);
    w.att->pathLength = 10;
    (*w.att->velMagPath)[5] = 20.0f;
    (*w.att->velPathY)[5] = -0.5f;
    w.att->leanLockTick = 4;
    w.anim->init(RaceManager::RACE_EVENT_100M);

    w.rb->setVelocity(Vec3(3.0f, 0.0f, 4.0f));
    w.anim->setPositionAndVelocity(5);
    EXPECT_TRUE(w.anim->leanLock);
    // The body moves at 5, the length of (3, 4), and the recording says 20, so both components are
    // multiplied by 4.
    EXPECT_NEAR(w.rb->velocity().x, 12.0f, 1e-4f);
    EXPECT_NEAR(w.rb->velocity().z, 16.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w.rb->velocity().y, -0.5f);

    w.rb->setVelocity(Vec3(0.0f, 0.0f, 0.1f));  // under a hundredth of the recorded speed
    w.anim->setPositionAndVelocity(5);
    // Reaching 20 from 0.1 would take a factor of 200; the limit of 100 gives 10. The rest can
    // follow on later ticks.
    EXPECT_NEAR(w.rb->velocity().z, 10.0f, 1e-4f) << "only scaled by 100, not brought up to 20";

    w.anim->setPositionAndVelocity(4);
    EXPECT_FALSE(w.anim->leanLock) << "the lock holds after its tick, not on it";
    w.rb->setVelocity(Vec3(0.0f, 0.0f, 7.0f));
    // Tick 10 equals pathLength, the first one without a recorded value, so the velocity must be
    // left as it is.
    w.anim->setPositionAndVelocity(10);
    EXPECT_FLOAT_EQ(w.rb->velocity().z, 7.0f) << "past the recording the ghost coasts";
}

// Playing back speeds alone lets a ghost drift from its recorded path. This checks how the
// position is drawn back, and that it happens neither on other track segments nor in x.
TEST(Runner, GhostPositionIsCorrectedOnlyOnTheFinishingStraight) {
    RacerTestWorld w("Ghost");
    auto* rm = w.world.createObject("Race Manager")->addComponent<RaceManager>();
    rm->finishLine = w.world.createObject("Finish Line");
    rm->finishLine->transform().setPosition(Vec3(0.0f, 0.0f, 100.0f));
    w.anim->raceManager = rm;
    w.att->setPaths(20);
    w.att->pathLength = 20;
    (*w.att->velMagPath)[3] = 1.0f;
    (*w.att->posPathY)[3] = 0.0f;
    (*w.att->posPathZ)[3] = 10.0f;
    w.anim->init(RaceManager::RACE_EVENT_100M);
    // Set once more after init so that the finish line used below is certain to be this one.
    w.anim->raceManager = rm;

    w.racer->transform().setPosition(Vec3(5.0f, 0.9f, 1.0f));
    // Off the finishing straight, so the recorded z of 10 must have no effect.
    w.oc->trackSegment = 2;
    w.anim->setPositionAndVelocity(3);
    EXPECT_FLOAT_EQ(w.racer->transform().position().z, 1.0f);

    w.oc->trackSegment = 4;
    w.anim->setPositionAndVelocity(3);
    const Vec3 p = w.racer->transform().position();
    EXPECT_FLOAT_EQ(p.x, 5.0f) << "x is never corrected";
    // One ninetieth of the gap is closed per call: z goes from 1 to 1.1, and y from 0.9 to 0.89.
    EXPECT_NEAR(p.z, 1.0f + 9.0f * 0.011111111f, 1e-4f);
    EXPECT_NEAR(p.y, 0.9f - 0.9f * 0.011111111f, 1e-4f);

    (*w.att->posPathZ)[3] = 99.5f;
    // At 98.8 the racer is 1.2 short of the line at 100, so the recorded z is taken over in full
    // instead of a ninetieth at a time.
    w.racer->transform().setPosition(Vec3(0.5f, 0.0f, 98.8f));
    w.anim->setPositionAndVelocity(3);
    EXPECT_FLOAT_EQ(w.racer->transform().position().z, 99.5f) << "within 2 units of the line it is exact";
}

TEST(Runner, HideSwitchesOffTheSevenLayers) {
    RacerTestWorld w;
    w.anim->hide();
    for (auto* r : {w.att->smr_dummy, w.att->smr_top, w.att->smr_bottoms, w.att->smr_shoes, w.att->smr_socks,
                    w.att->smr_headband, w.att->smr_sleeve})
        EXPECT_FALSE(r->enabled());
    EXPECT_TRUE(w.racer->activeSelf()) << "the racer goes on existing";
    // With one renderer missing, hide has to report the problem in the log and return, not bring
    // the race down.
    w.att->smr_top = nullptr;
    engine::Log::clearRecent();
    w.anim->hide();
    EXPECT_TRUE(engine::Log::contains("hide"));
}

TEST(Runner, TurnTowardsYKeepsPitchAndRoll) {
    RacerTestWorld w;
    // The gyro gets a pitch and a yaw of its own, so the test can tell replacing the yaw from
    // resetting the whole rotation.
    w.anim->gyro->transform().setEulerAngles(Vec3(10.0f, 30.0f, 0.0f));
    w.anim->turnTowardsY(270.0f);
    EXPECT_NEAR(w.racer->transform().eulerAngles().y, 270.0f, 1e-3f);
    const Vec3 g = w.anim->gyro->transform().eulerAngles();
    EXPECT_NEAR(g.y, 270.0f, 1e-3f);
    EXPECT_NEAR(g.x, 10.0f, 1e-3f);
    // With yaw 270 and pitch 10, forward x is sin 270 × cos 10, about minus 0.985. The pitch
    // shortens it, so it isn't exactly minus 1.
    EXPECT_NEAR(w.anim->gyro->transform().forward().x, -std::cos(10.0f * engine::DEG2RAD), 1e-4f)
        << "270 degrees faces west";
}
