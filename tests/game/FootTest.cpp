// The feet: swing count and bonus, strikes, ground contact.
#include <gtest/gtest.h>

#include "RacerTestWorld.h"

using engine::Vec3;
using game::PlayerAnimationV2;
using game::RacerFootV2;
using sprint_test::contactWith;
using sprint_test::RacerTestWorld;

namespace {

// The floor and the top of the bonus. At a turnover factor of 150 they are reached at 0.065 × 150
// = 9.75 steps and 0.12 × 150 = 18 steps.
constexpr float MIN_BONUS = 0.19834028f;  // 0.065^4 × 10^6 / 90
constexpr float MAX_BONUS = 2.304f;       // 0.12^4 × 10^6 / 90

/// Counts `steps` running steps of the foot from a fresh strike.
void swing(RacerFootV2& foot, int steps) {
    // Both fields need the reset: a foot with touchDown still set does not count its steps, so a
    // swing after an earlier strike would stay at zero.
    foot.swingFrames = 0.0f;
    foot.touchDown = false;
    for (int i = 0; i < steps; ++i) foot.fixedUpdate();
}

}  // namespace

TEST(Foot, SwingBonusBoundsAndThresholds) {
    RacerTestWorld w;
    // The step counts in the table hold for this factor alone, so the test ends here if the
    // default changes.
    ASSERT_FLOAT_EQ(w.right->turnoverFactor, 150.0f);
    struct Case {
        int steps;
        float expected;
    } cases[] = {
        {1, MIN_BONUS}, {9, MIN_BONUS},       // at the floor up to 9.75 steps
        {12, 0.4551111f},                     // (12/150)^4 × 10^6 / 90
        {17, 1.8331084f},                     // just under the top
        {18, MAX_BONUS}, {40, MAX_BONUS},     // full from 18 steps on
    };
    for (const Case& c : cases) {
        swing(*w.right, c.steps);
        EXPECT_NEAR(w.right->swingTimeBonus, c.expected, 1e-4f) << c.steps << " steps";
    }
    // (10/150)^4 × 10^6 / 90 is about 0.2195, just above the floor of 0.1983.
    swing(*w.right, 10);
    EXPECT_GT(w.right->swingTimeBonus, MIN_BONUS) << "10 steps is past the floor";

    // A lower turnover (0.8: factor 180) stretches both bounds.
    const float slow = (2.0f - 0.8f) * 150.0f;
    // The ratio 18/180 = 0.1 gives 0.0001 × 10^6 / 90 = 1.111. The same 18 steps earn the full
    // 2.304 at factor 150; here that takes 21.6.
    EXPECT_NEAR(RacerFootV2::swingBonus(18.0f, slow), 1.1111111f, 1e-5f);
    EXPECT_NEAR(RacerFootV2::swingBonus(21.6f, slow), MAX_BONUS, 1e-4f);
    EXPECT_NEAR(RacerFootV2::swingBonus(11.7f, slow), MIN_BONUS, 1e-5f);
}

TEST(Foot, TouchDownPausesTheCountUntilTheNextContactReport) {
    RacerTestWorld w;
    swing(*w.right, 20);
    // Entering ground contact is what makes a running foot strike: count and bonus drop to zero
    // and touchDown is set. The next contact report clears touchDown, and counting resumes with
    // the step after that.
    w.right->onCollisionEnter(contactWith("Ground Track", *w.right));
    EXPECT_TRUE(w.right->touchDown);
    EXPECT_FLOAT_EQ(w.right->swingFrames, 0.0f);
    EXPECT_FLOAT_EQ(w.right->swingTimeBonus, 0.0f);
    w.right->fixedUpdate();
    EXPECT_FLOAT_EQ(w.right->swingFrames, 0.0f) << "the strike step is not counted";
    w.right->onCollisionStay(contactWith("Ground Track", *w.right));
    EXPECT_FALSE(w.right->touchDown);
    EXPECT_TRUE(w.right->groundContact);
    w.right->fixedUpdate();
    EXPECT_FLOAT_EQ(w.right->swingFrames, 1.0f) << "a standing foot keeps counting";
    w.right->onCollisionExit(contactWith("Ground Track", *w.right));
    EXPECT_FALSE(w.right->groundContact);
}

TEST(Foot, LeanMagnitudeMapsTheTiltAndHasAFloor) {
    RacerTestWorld w;
    // The mapping is (tilt + 45) / 90, held at 0.375 or more. A tilt of 22.5 gives 67.5/90 = 0.75,
    // and -11.25 gives 33.75/90, exactly the floor.
    struct Case {
        float tilt, expected;
    } cases[] = {{45.0f, 1.0f}, {0.0f, 0.5f}, {-11.25f, 0.375f}, {-45.0f, 0.375f}, {22.5f, 0.75f}};
    for (const Case& c : cases) {
        w.anim->zTilt = c.tilt;
        w.right->fixedUpdate();
        EXPECT_FLOAT_EQ(w.right->leanMagnitude, c.expected) << "tilt " << c.tilt;
    }
}

TEST(Foot, StrikeForceGrowsWithSwingTorsoAndLowSpeed) {
    RacerTestWorld w;
    w.anim->power = 2.8875f;
    w.anim->speedHoriz = 0.0f;
    w.anim->torsoAngle = 355.0f;
    // Thirty steps are well past the 18 needed for the full bonus, so the first three strikes
    // differ by speed and torso angle alone.
    swing(*w.right, 30);
    w.right->strike();
    // 2.304 × 12 × 2.8875 = 79.8336; at speed 0 there is no loss for speed.
    EXPECT_NEAR(w.right->forceHoriz, 79.8336f, 1e-3f) << "full bonus × 12 × power";

    w.anim->speedHoriz = 20.0f;
    w.anim->torsoAngle = 320.0f;
    swing(*w.right, 30);
    w.right->strike();
    EXPECT_NEAR(w.right->forceHoriz, 26.31256f, 1e-3f);

    w.anim->speedHoriz = 39.0f;  // the multiplier never drops below 1
    w.anim->torsoAngle = 300.0f;
    swing(*w.right, 30);
    w.right->strike();
    // With the multiplier at 1, what remains is bonus × power × the speed loss: 2.304 × 2.8875 ×
    // 0.805, about 5.36.
    EXPECT_NEAR(w.right->forceHoriz, MAX_BONUS * 2.8875f * (1.0f - 39.0f / 200.0f), 1e-3f);

    // Two strikes in quick succession: the second gets the floor bonus and the dear energy price.
    w.anim->speedHoriz = 0.0f;
    w.anim->torsoAngle = 355.0f;
    // Refilled because the strikes above have already taken energy.
    w.anim->energy = 100.0f;
    swing(*w.right, 3);
    // Worked out beforehand from the same speed and bonus that the strike will use. Three steps
    // are below 9.75, so the bonus is the floor.
    const float expectedCost = w.anim->energyCost(0.0f, MIN_BONUS);
    w.right->strike();
    EXPECT_NEAR(w.right->forceHoriz, MIN_BONUS * 12.0f * 2.8875f, 1e-3f);
    EXPECT_NEAR(w.anim->energy, 100.0f - expectedCost, 1e-5f);
}

TEST(Foot, AStrikeAtThePivotSpeedGivesNoPushButCostsEnergy) {
    RacerTestWorld w;
    w.att->TRANSITION_PIVOT_SPEED = 20.0f;
    w.right->start();  // the creation step reads the pivot speed
    w.anim->power = 2.8875f;
    w.anim->energy = 100.0f;
    // One speed equal to the pivot and one above it: the push is already gone at the pivot itself.
    for (float speed : {20.0f, 25.0f}) {
        w.anim->speedHoriz = speed;
        swing(*w.right, 30);
        // Read on each pass, since the strike of the pass before has lowered the energy.
        const float before = w.anim->energy;
        w.right->strike();
        EXPECT_FLOAT_EQ(w.right->forceHoriz, 0.0f) << speed;
        EXPECT_NEAR(w.anim->energy, before - w.anim->energyCost(speed, MAX_BONUS), 1e-5f) << speed;
        EXPECT_TRUE(w.right->touchDown);
    }
    w.anim->speedHoriz = 19.0f;
    swing(*w.right, 30);
    w.right->strike();
    EXPECT_GT(w.right->forceHoriz, 0.0f) << "just under the pivot still pushes";
}

TEST(Foot, AStrikeInSetDoesNothing) {
    RacerTestWorld w("Bot", game::RaceManager::RACE_EVENT_100M, PlayerAnimationV2::Set);
    w.right->fixedUpdate();
    EXPECT_FLOAT_EQ(w.right->swingTimeBonus, 1.0f) << "the bonus is held at 1 in the blocks";
    // A running foot's strike would reset this to 0, so a 7 that survives shows that no strike
    // took place.
    w.right->swingFrames = 7.0f;
    w.right->onCollisionEnter(contactWith("Ground Track", *w.right));
    EXPECT_FALSE(w.right->touchDown);
    EXPECT_FLOAT_EQ(w.right->swingFrames, 7.0f);
    EXPECT_FLOAT_EQ(w.anim->energy, 100.0f);
    EXPECT_FLOAT_EQ(w.right->forceHoriz, 0.0f);
    // Set by hand, because in the Set state a contact does not raise it.
    w.right->touchDown = true;
    w.right->onCollisionStay(contactWith("Ground Track", *w.right));
    EXPECT_TRUE(w.right->groundContact) << "contact still counts in the blocks";
    EXPECT_TRUE(w.right->touchDown) << "only a running foot clears touchDown";
}

TEST(Foot, OnlyGroundSurfacesCount) {
    RacerTestWorld w;
    swing(*w.right, 30);
    // The lower-case "ground" shows that the tag is compared with regard to case. The foot has a
    // full swing behind it, so a wrongly accepted contact would strike and cost energy.
    for (const char* tag : {"Untagged", "Starting Block", "ground", "Chest"}) {
        w.right->onCollisionEnter(contactWith(tag, *w.right));
        w.right->onCollisionStay(contactWith(tag, *w.right));
        EXPECT_FALSE(w.right->touchDown) << tag;
        EXPECT_FALSE(w.right->groundContact) << tag;
        EXPECT_FLOAT_EQ(w.anim->energy, 100.0f) << tag;
    }
    w.right->onCollisionEnter(contactWith("Ground", *w.right));
    EXPECT_TRUE(w.right->touchDown) << "any tag starting with Ground";
}

TEST(Foot, ContactsOfTheRacersOtherCollidersAreNotThisFoots) {
    RacerTestWorld w;
    swing(*w.right, 30);
    // The contact is built for the left foot but handed to the right one, which must turn it down
    // although the tag is a ground tag.
    w.right->onCollisionEnter(contactWith("Ground Track", *w.left));
    w.right->onCollisionStay(contactWith("Ground Track", *w.left));
    EXPECT_FALSE(w.right->touchDown);
    EXPECT_FALSE(w.right->groundContact);
}

TEST(Foot, CreationTakesTheRunnersTurnoverAndTorsoMax) {
    RacerTestWorld w;
    w.att->KNEE_DOMINANCE = 1.2f;
    w.att->TURNOVER = 0.5f;
    w.anim->init(game::RaceManager::RACE_EVENT_100M);
    // The foot was created with the old attributes, so start has to run again to take the new
    // ones. Turnover 0.5 gives (2 - 0.5) × 150 = 225.
    w.right->start();
    EXPECT_FLOAT_EQ(w.right->turnoverFactor, 225.0f);
    EXPECT_FLOAT_EQ(w.right->knee_dominance, 1.2f);
    EXPECT_FLOAT_EQ(w.right->torsoAngle_max, 355.0f);
    EXPECT_EQ(w.right->attributes, w.att);
}
