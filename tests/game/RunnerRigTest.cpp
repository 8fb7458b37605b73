// The procedural rig: leg swings and falls, the rhythm limit, no hopping, posture pitch.
#include <gtest/gtest.h>

#include <cstdint>

#include "RacerTestWorld.h"
#include "game/racer/RunnerRig.h"

using engine::GameObject;
using game::PlayerAnimationV2;
using game::RunnerRig;
using sprint_test::RacerTestWorld;

namespace {

constexpr float STEP = 0.01f;

// A racer with shortcuts for stepping its legs. The rig itself is shared by all instances, and
// phases are looked up through the animator, which is why two of these can run side by side in one
// test at different limb speeds.
struct Rig : RacerTestWorld {
    RunnerRig& rig = *game::RacerTemplate::rig();
    GameObject* rightFoot = racer->findDescendant("rightFoot");
    GameObject* leftFoot = racer->findDescendant("leftFoot");

    // The base class has already initialised the racer and put it in Run mode; this only sets the
    // animator values the leg tests depend on.
    explicit Rig(float limbSpeed = 1.0f) {
        animator->setFloat("limbSpeed", limbSpeed);
        animator->setLayerWeight(3, 1.0f);  // running, no set weight
    }
    // Inputs must be set before evaluate, since the rig reads them from the animator during that
    // call. They persist until the next step changes them.
    void step(bool right, bool left) {
        animator->setBool("right", right);
        animator->setBool("left", left);
        rig.evaluate(*animator, STEP);
    }
    RunnerRig::Phase phase(bool r) const { return RunnerRig::phase(*animator, r); }
    bool down(bool r) const { return phase(r) == RunnerRig::STANCE; }
    /// Steps from lift-off until the foot stands again, holding the leg for `hold` steps.
    int swingSteps(bool rightLeg, int hold) {
        int n = 0;
        // The bound keeps a leg that never lands from hanging the test; the result is then 500,
        // which fails the callers' upper limits.
        while (n < 500) {
            // With hold 1 the input is on for n = 0 alone, which makes a tap.
            const bool held = n < hold;
            step(rightLeg && held, !rightLeg && held);
            ++n;
            // Checked after the step, so the leg has already lifted when it is first looked at. A
            // leg that failed to lift would return 1.
            if (down(rightLeg)) break;
        }
        return n;
    }
};

}  // namespace

TEST(RunnerRig, HoldingALegSwingsItsFootUpAndTheKneeForward) {
    Rig r;
    for (int i = 0; i < 12; ++i) r.step(true, false);
    EXPECT_EQ(r.phase(true), RunnerRig::SWING);
    // Twelve steps, 0.12 seconds, are enough to reach the full lift height at limb speed 1.
    EXPECT_NEAR(r.rightFoot->transform().localPosition().y, RunnerRig::LIFT_HEIGHT, 1e-4f);
    EXPECT_FLOAT_EQ(r.leftFoot->transform().localPosition().y, 0.0f);
    // Angles come back as 0 to 360, so a pitch between minus 90 and 0 reads as 270 to 360.
    const float thigh = r.racer->findDescendant(RunnerRig::THIGH_RIGHT)->transform().localEulerAngles().x;
    EXPECT_GT(thigh, 270.0f) << "negative pitch: the knee drives forward";
    for (int i = 0; i < 100; ++i) r.step(true, false);
    EXPECT_EQ(r.phase(true), RunnerRig::SWING) << "a held leg stays up";
}

TEST(RunnerRig, ReleasingBringsTheFootDownAfterTheMinimumSwing) {
    // A tap (one step) still swings for the minimum; the fall follows limbSpeed.
    Rig slow(1.0f), fast(1.35f);
    // The two windows centre on 23 and 17 steps, and 23 / 1.35 is about 17, so a whole tap
    // shortens roughly in proportion to limb speed.
    const int slowSteps = slow.swingSteps(true, 1);
    const int fastSteps = fast.swingSteps(true, 1);
    EXPECT_GE(slowSteps, 22);
    EXPECT_LE(slowSteps, 24);
    EXPECT_GE(fastSteps, 16);
    EXPECT_LE(fastSteps, 18);
    EXPECT_FLOAT_EQ(slow.rightFoot->transform().localPosition().y, 0.0f) << "back at stance height exactly";

    // Held past the minimum, the fall starts at the release.
    Rig hold(1.0f);
    // Input is on for steps 0 to 29, and the foot lands 7 to 9 steps after the release, giving a
    // count of 37 to 39.
    const int held = hold.swingSteps(true, 30);
    EXPECT_GE(held, 30 + 7);
    EXPECT_LE(held, 30 + 9);
}

// Which leg goes first is left open: the test records it in a flag and phrases the later checks
// relative to that leg, so either choice passes as long as the turns are kept.
TEST(RunnerRig, BothLegsFromAStandingStanceLiftOneAtATime) {
    Rig r(1.35f);
    r.step(true, true);
    ASSERT_NE(r.down(true), r.down(false)) << "exactly one foot leaves the ground";
    // True when the right leg is the one in the air. From here on down(first) means the leg that
    // lifted and down(!first) the one that waited.
    const bool first = !r.down(true);
    for (int i = 0; i < 60; ++i) {
        r.step(true, true);
        EXPECT_TRUE(r.down(!first)) << "the other foot waits while one is up";
    }
    // No input is given while the first foot falls, so the other leg can lift only because its
    // earlier press was remembered.
    for (int i = 0; i < 100 && !r.down(first); ++i) r.step(false, false);
    EXPECT_FALSE(r.down(!first)) << "the other leg's press was kept: it lifts as the first foot lands";
    // Lets the second leg land too. With no new press nothing else lifts, and both feet stand
    // again for the next double press.
    for (int i = 0; i < 100 && !r.down(!first); ++i) r.step(false, false);
    ASSERT_TRUE(r.down(true) && r.down(false));
    r.step(true, true);
    EXPECT_FALSE(r.down(first)) << "the next double press lifts the leg that did not lift last";
    EXPECT_TRUE(r.down(!first));
}

// The left press begins while the right foot is still in the air, and must be acted on in the very
// evaluation in which the right foot lands, without a step of double support.
TEST(RunnerRig, AHeldLegLiftsTheStepTheOtherFootLands) {
    Rig r(1.35f);
    r.step(true, false);
    for (int i = 0; i < 5; ++i) r.step(false, true);  // left pressed early
    ASSERT_TRUE(r.down(false));
    int landed = -1, lifted = -1;
    for (int i = 0; i < 100 && lifted < 0; ++i) {
        r.step(false, true);
        // Landing is noted before the lift is looked at, and just the first landing is kept, so
        // both indices can come from the same pass through the loop.
        if (landed < 0 && r.down(true)) landed = i;
        if (!r.down(false)) lifted = i;
    }
    EXPECT_GE(landed, 0);
    EXPECT_EQ(lifted, landed);
}

// Feeds a long, irregular but repeatable input pattern and checks the one-foot-down rule after
// every step.
TEST(RunnerRig, NoInputPatternLiftsBothFeetAtOnce) {
    Rig r(1.2f);
    uint32_t s = 12345;
    auto bit = [&s](int shift) {
        // Unsigned arithmetic wraps around by definition, so the sequence is the same on every run
        // and a failing step number can be reproduced.
        s = s * 1664525u + 1013904223u;
        return ((s >> shift) & 1u) != 0u;
    };
    bool right = false, left = false;
    int lifts = 0;
    for (int i = 0; i < 5000; ++i) {
        // The legs change at different intervals, 7 and 11 steps, so presses and releases keep
        // shifting against each other and meet the rig in many different phases.
        if (i % 7 == 0) right = bit(13);
        if (i % 11 == 0) left = bit(17);
        const bool rightWasDown = r.down(true), leftWasDown = r.down(false);
        r.step(right, left);
        // A lift is a foot that stood before the step and doesn't stand after it.
        lifts += int(rightWasDown && !r.down(true)) + int(leftWasDown && !r.down(false));
        ASSERT_TRUE(r.down(true) || r.down(false)) << "step " << i;
    }
    EXPECT_GT(lifts, 50) << "the pattern did run the legs";
}

TEST(RunnerRig, TheFastestAlternationIsOnlyALittleQuickerThanABot) {
    // The best a player can do: always hold the leg that goes next, let go once it lifts.
    Rig r(1.35f);
    // The racer starts standing, so the flag starts true; otherwise the first look at the right
    // foot would count as a strike.
    bool nextRight = true, rightWasDown = true;
    int lastRightStrike = -1, interval = 0;
    for (int i = 0; i < 400; ++i) {
        r.step(nextRight, !nextRight);
        // The switch comes once the leg has left the ground, so the next leg's press is already
        // waiting when this foot lands.
        if (!r.down(nextRight)) nextRight = !nextRight;
        if (r.down(true) && !rightWasDown) {
            // Overwritten at each strike, so the checks see the last, settled interval. It stays 0
            // with fewer than two strikes and then fails the lower limit.
            if (lastRightStrike >= 0) interval = i - lastRightStrike;
            lastRightStrike = i;
        }
        rightWasDown = r.down(true);
    }
    // A difficulty-1 bot strikes each foot about every 37 steps.
    EXPECT_GE(interval, 30);
    EXPECT_LT(interval, 37);
}

TEST(RunnerRig, PosturePitchBlendsTheLayers) {
    Rig r;
    engine::Animator& a = *r.animator;
    // Clears the weights left by set-up so that each case below contributes just the layers it
    // names.
    for (int l = 1; l <= 12; ++l) a.setLayerWeight(l, 0.0f);
    EXPECT_FLOAT_EQ(RunnerRig::basePitch(a), RunnerRig::SET_PITCH) << "no weights: the set pose";
    a.setLayerWeight(2, 1.0f);
    EXPECT_FLOAT_EQ(RunnerRig::basePitch(a), 350.0f);
    // Fresh out of the blocks: full run, full lean, drive 0.8.
    a.setLayerWeight(2, 0.0f);
    a.setLayerWeight(4, 1.0f);
    a.setLayerWeight(7, 0.8f);
    const float drive = RunnerRig::basePitch(a);
    // Layer 3 is at 0 here, yet the run pitch counts in full: with layer 4 at 1 the lean comes on
    // top of it, and layer 7 adds its share in proportion.
    EXPECT_NEAR(drive, RunnerRig::RUN_PITCH + RunnerRig::LEAN_PITCH + 0.8f * RunnerRig::DRIVE_PITCH, 1e-3f);
    EXPECT_GT(drive, 340.0f) << "the drive phase leans well forward";
    EXPECT_LT(drive, 355.0f) << "but not past the fully forward pitch";
    // Upright at speed: no lean, no drive.
    a.setLayerWeight(4, 0.0f);
    a.setLayerWeight(3, 1.0f);
    a.setLayerWeight(7, 0.0f);
    EXPECT_LT(RunnerRig::basePitch(a), 313.5f) << "below a bot's upright threshold";
    EXPECT_GT(RunnerRig::basePitch(a), 305.0f);
    a.setLayerWeight(1, 1.0f);
    EXPECT_NEAR(RunnerRig::basePitch(a), RunnerRig::RUN_PITCH + RunnerRig::CRUISE_PITCH, 1e-4f);
}

// The runner turns the root on top of what the rig has set. Since the rig sets the pitch anew at
// each evaluation, the turn doesn't build up in the pose, while the runner's own tilt value does.
TEST(RunnerRig, TheRunnersLeanTurnSitsOnThePoseUntilTheNextEvaluation) {
    Rig r;
    engine::Animator& a = *r.animator;
    a.setLayerWeight(3, 0.5f);
    a.setLayerWeight(4, 0.5f);
    const float base = RunnerRig::basePitch(a);
    r.step(false, false);
    auto pitch = [&] { return r.anim->root->transform().eulerAngles().x; };
    EXPECT_NEAR(pitch(), base, 1e-3f);
    r.anim->rightInput = true;
    r.anim->adjustRotation();
    // One pressed input turns the body by 0.38333336 degrees per call.
    EXPECT_NEAR(pitch(), base + 0.38333336f, 1e-3f);
    r.step(true, false);
    EXPECT_NEAR(pitch(), base, 1e-3f) << "the rig poses afresh each step";
    EXPECT_NEAR(r.anim->zTilt, 0.38333336f, 1e-5f) << "the runner keeps the accumulated tilt";
}

TEST(RunnerRig, TheRunnerReadsTheRigsPoseInTheSameStep) {
    RacerTestWorld w;
    w.anim->runWeight = 1.0f;
    w.anim->setPositionWeight = 0.0f;
    w.anim->leanWeight = 1.0f;
    w.anim->updateLayerWeights();
    const float expected = RunnerRig::basePitch(*w.animator);
    w.world.runFixedUpdate();  // the animator runs before the runner
    // Had the runner gone first, it would have read the pitch of the previous pose instead of the
    // one belonging to the new layer weights.
    EXPECT_NEAR(w.anim->torsoAngle, expected, 1e-3f);
}

// A leadLeg of 1 puts the right foot further along z, and 0 the left.
TEST(RunnerRig, BlocksStaggerTheLeadFootForward) {
    for (int lead : {1, 0}) {
        Rig r;
        r.animator->setInteger("leadLeg", lead);
        r.animator->setLayerWeight(2, 1.0f);
        // The constructor raised layer 3 to full weight, so it has to be cleared for a pure set
        // pose.
        r.animator->setLayerWeight(3, 0.0f);
        r.step(false, false);
        const float zr = r.rightFoot->transform().localPosition().z;
        const float zl = r.leftFoot->transform().localPosition().z;
        EXPECT_EQ(zr > zl, lead == 1) << "lead " << lead;
    }
}

TEST(RunnerRig, ArmsSwingOppositeTheLegs) {
    Rig r;
    r.animator->setFloat("armFlexR", 1.0f);
    r.animator->setFloat("armExtendR", 1.0f);
    r.animator->setFloat("armFlexL", 0.0f);
    r.animator->setFloat("armExtendL", 0.0f);
    for (int i = 0; i < 30; ++i) r.step(false, true);
    auto armPitch = [&](const char* name) {
        float x = r.racer->findDescendant(name)->transform().localEulerAngles().x;
        // Maps angles above 180 to negative ones, so 320 becomes minus 40 and forward swings can
        // be compared by sign.
        return x > 180.0f ? x - 360.0f : x;
    };
    EXPECT_LT(armPitch(RunnerRig::UPPER_ARM_RIGHT), -30.0f) << "right arm forward with the left leg";
    EXPECT_NEAR(armPitch(RunnerRig::UPPER_ARM_LEFT), 0.0f, 1e-3f) << "a zero speed factor holds the arm";
}

TEST(RunnerRig, APressDuringTheOtherLegsFlightIsKeptSoNoRhythmLocksOneLeg) {
    // Alternating rhythms (hold, gap) that used to lift only one leg: each press made while
    // the other foot was up is acted on when it lands, so both legs stride in turn.
    struct Case {
        float limbSpeed;
        int hold, gap;
    };
    const Case cases[] = {{1.35f, 5, 4}, {1.35f, 4, 2}, {1.0f, 6, 6}, {1.35f, 1, 1}, {1.0f, 3, 1}, {1.35f, 11, 5}};
    for (const Case& c : cases) {
        for (bool firstRight : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.limbSpeed << " " << c.hold << ":" << c.gap << (firstRight ? " R" : " L"));
            Rig r(c.limbSpeed);
            int lifts[2] = {0, 0};
            // One period holds a press of each leg and a gap after each. For hold 5 and gap 4 it
            // is 18 steps: the first leg is pressed in steps 0 to 4, the second in 9 to 13.
            const int period = 2 * (c.hold + c.gap);
            for (int i = 0; i < 1200; ++i) {
                const int p = i % period;
                const bool first = p < c.hold, second = p >= c.hold + c.gap && p < 2 * c.hold + c.gap;
                const bool wasDown[2] = {r.down(true), r.down(false)};
                r.step(firstRight ? first : second, firstRight ? second : first);
                // Index 0 is the right leg and index 1 the left, hence the comparison with 0 to
                // get the flag that down expects.
                for (int leg = 0; leg < 2; ++leg) lifts[leg] += int(wasDown[leg] && !r.down(leg == 0));
            }
            EXPECT_GT(lifts[0], 20);
            // A difference of one is allowed, as the run may stop after one leg's lift and before
            // the other's.
            EXPECT_LE(std::abs(lifts[0] - lifts[1]), 1) << "the legs take turns";
        }
    }
}
