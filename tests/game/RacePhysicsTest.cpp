// The racer under the real physics: foot contacts and strikes on the ground plane, the
// launch, the extra gravity, and the feel of the rhythm limit over whole races.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SoloRace.h"
#include "game/racer/GravityModifier.h"
#include "game/racer/OrientationController.h"
#include "game/racer/RunnerRig.h"

using engine::Vec3;
using game::PlayerAnimationV2;
using game::RaceManager;
using sprint_test::SoloRace;

namespace {

/// Both legs alternate: right held [kP, kP + hold), left half a period later; from `start`.
SoloRace::Rhythm alternate(int period, int hold, int start = 10) {
    // The lambda captures by value because it outlives this call. Before the start tick it returns
    // without touching either flag, so the caller's values stand.
    return [=](int t, bool& r, bool& l) {
        if (t < start) return;
        // With period 30, hold 10 and start 10, the right leg is held on ticks 10 to 19 and the
        // left on 25 to 34. Adding the period before subtracting half of it keeps the left operand
        // of % from going negative; a negative remainder would be below hold and press the left
        // leg too early. An odd period rounds the half down: 37 puts the left leg 18 ticks after
        // the right.
        const int a = (t - start) % period, b = (t - start + period - period / 2) % period;
        r = a < hold;
        l = b < hold;
    };
}

/// Both legs together: held [kP, kP + hold).
SoloRace::Rhythm together(int period, int hold, int start = 10) {
    return [=](int t, bool& r, bool& l) {
        if (t < start) return;
        r = l = (t - start) % period < hold;
    };
}

// Runs one 100 m with the given rhythm and returns its time. The result is not positive when the
// racer does not finish, so callers must check it before taking a minimum.
float hundred(SoloRace::Rhythm rhythm) {
    SoloRace race(RaceManager::RACE_EVENT_100M, std::move(rhythm));
    return race.run(200.0f);
}

}  // namespace

TEST(RacePhysics, AStandingRacerHasBothFeetOnTheGroundAndAStepStrikesOnce) {
    int rightStrikes = 0, leftStrikes = 0;
    // Only the right leg is pressed, once, for ticks 10 to 24. The left flag is never written, so
    // any left strike would be a false one.
    SoloRace race(RaceManager::RACE_EVENT_100M, [](int t, bool& r, bool&) { r = t >= 10 && t < 25; });
    game::RacerFootV2* right = race.anim->rightFootScript;
    game::RacerFootV2* left = race.anim->leftFootScript;
    // Both feet begin as down because the racer starts out standing; starting from false would
    // count that first contact as a strike.
    bool rightWasDown = true, leftWasDown = true, rightLeft = false;
    // A strike is counted on the change from up to down, so the previous state is stored only
    // after the comparison. The callback holds references to these locals, which must live as long
    // as the driver runs.
    race.driver.setAfterStep([&](uint64_t) {
        if (right->touchDown && !rightWasDown) ++rightStrikes;
        if (left->touchDown && !leftWasDown) ++leftStrikes;
        rightWasDown = right->touchDown;
        leftWasDown = left->touchDown;
        if (race.go && !right->groundContact) rightLeft = true;
    });
    // The racer settles on the plane before the start, so the contact and height checks see it at
    // rest.
    race.driver.runFrames(120);
    EXPECT_TRUE(right->groundContact);
    EXPECT_TRUE(left->groundContact);
    EXPECT_NEAR(race.racer->transform().position().y, 0.0f, 0.02f) << "the soles stand on the plane";
    race.anim->upInSet = true;
    race.go = true;
    race.driver.runFrames(60);
    EXPECT_TRUE(rightLeft) << "the right foot left the ground";
    EXPECT_EQ(rightStrikes, 1);
    EXPECT_EQ(leftStrikes, 0);
    EXPECT_TRUE(right->groundContact);
    EXPECT_LT(race.anim->energy, 100.0f);
    EXPECT_GT(right->forceHoriz, 0.0f);
    EXPECT_GT(race.anim->rb->velocity().z, 1.0f) << "launch and strike pushed the racer on";
}

TEST(RacePhysics, TheLaunchWithTheWrongLegIsOneFifth) {
    // 0: lead leg first; 1: the other leg first; 2: both at once for a left-leading racer.
    float speed[3] = {};
    // Variants 0 and 1 start the launch sequence directly, with true for the lead leg and false
    // for the other. Variant 2 goes through applyInput, so it also tests how the leg is chosen
    // when both are pressed.
    for (int variant = 0; variant < 3; ++variant) {
        SoloRace race(RaceManager::RACE_EVENT_100M, [](int, bool&, bool&) {});
        race.driver.runFrames(60);
        // Without friction the speed gained from the pushes is not worn away over the 40 frames,
        // which keeps the variants comparable.
        race.anim->frictionMagnitude = 0.0f;
        if (variant < 2) {
            race.anim->mode = 0;  // no legs: only the launch's pushes move the racer
            race.anim->startSequence("launch", race.anim->launch(variant == 0));
        } else {
            // The racer leads with the left, so when the right leg decides, this is a launch with
            // the wrong leg and must match variant 1.
            race.anim->leadLeg = 0;
            race.anim->mode = PlayerAnimationV2::Run;
            race.anim->rightInput = race.anim->leftInput = true;
            race.anim->applyInput(5);
            // The legs are stopped again once the launch has begun, so this variant is also moved
            // by the launch alone.
            race.anim->mode = 0;
            race.anim->animator->setBool("right", false);
            race.anim->animator->setBool("left", false);
        }
        race.driver.runFrames(40);
        speed[variant] = race.anim->rb->velocity().z;
        EXPECT_LE(race.racer->transform().position().y, 0.05f) << "the launch does not throw the racer up";
    }
    // Variant 1 is the divisor of the ratio below, so it must have moved before the division means
    // anything.
    ASSERT_GT(speed[1], 0.0f);
    EXPECT_NEAR(speed[0] / speed[1], 5.0f, 0.05f);
    EXPECT_NEAR(speed[2], speed[1], 1e-3f) << "both at once: the right leg decides";
}

TEST(RacePhysics, GravityModifierAddsItsPull) {
    engine::World world;
    engine::FrameDriver driver(world);
    // With the world's gravity off, the plain body is the control: any fall of the other one comes
    // from the modifier.
    engine::PhysicsWorld::of(world).setGravity(Vec3(0.0f));
    auto* a = world.createObject("plain")->addComponent<engine::RigidBody>();
    engine::GameObject* heavyObject = world.createObject("pulled");
    auto* b = heavyObject->addComponent<engine::RigidBody>();
    a->mass = b->mass = 2.0f;
    auto* g = heavyObject->addComponent<game::GravityModifier>();
    g->rb = b;
    g->magnitude = 0.5f;  // a force of 5 on a mass of 2
    driver.runFrames(60);
    EXPECT_NEAR(a->velocity().y, 0.0f, 1e-4f);
    // A force of 5 on a mass of 2 accelerates at 2.5 units per second squared, so the 60 frames,
    // one second, end at -2.5.
    EXPECT_NEAR(b->velocity().y, -2.5f, 0.05f);
}

TEST(RacePhysics, ADifficultyOneBotRunsTheHundredInAboutNinePointEight) {
    SoloRace race(RaceManager::RACE_EVENT_100M, nullptr, 1.0f);
    const float t = race.run(200.0f);
    EXPECT_GT(t, 9.3f);
    EXPECT_LT(t, 10.3f);
}

TEST(RacePhysics, TheBestHumanRhythmIsOnlyALittleFasterThanTheBot) {
    SoloRace botRace(RaceManager::RACE_EVENT_100M, nullptr, 1.0f);
    const float bot = botRace.run(200.0f);
    ASSERT_GT(bot, 0.0f);
    // Fifteen rhythms are tried and races without a finish are skipped. If none finished, best
    // would stay at 1e9 and the comparison with the bot would fail.
    float best = 1e9f;
    for (int period : {30, 32, 34, 36, 38})
        for (int hold : {6, 10, 12}) {
            const float t = hundred(alternate(period, hold));
            if (t > 0.0f) best = std::min(best, t);
        }
    EXPECT_LT(best, bot) << "a good rhythm beats a difficulty-1 bot";
    // For a bot time of 9.8 s the best rhythm must stay above about 9.02 s.
    EXPECT_GT(best, 0.92f * bot) << "but only by a little";

    const float mash = hundred(alternate(20, 7));  // hold 7, gap 3 per leg
    // The mash time is not filtered, so a race without a finish fails here too.
    EXPECT_GT(mash, best) << "pressing faster than the legs can swing loses strides";

    float hop = 1e9f;
    for (int period : {16, 20, 26, 32, 37})
        for (int hold : {6, 10}) {
            const float t = hundred(together(period, hold));
            if (t > 0.0f) hop = std::min(hop, t);
        }
    // The one percent of slack allows hopping to come close. Hopping that never finishes leaves
    // 1e9 and passes.
    EXPECT_GT(hop, 0.99f * best) << "pressing both together never beats alternating";

    const float glide = hundred([](int t, bool& r, bool& l) { r = l = t >= 10; });
    // Either outcome will do: no finish at all, or a time more than half as long again as the
    // bot's.
    EXPECT_TRUE(glide < 0.0f || glide > 1.5f * bot) << "holding both does not run";
}

TEST(RacePhysics, TwoHundredRacersHoldTheirLanesAndAllLanesAreEqual) {
    // The track is laid out at two units to the metre, so the 84.39 m straight is 168.78 units and
    // the second centre lies at z = -68.78.
    const float z1 = 100.0f, z2 = z1 - 168.78f;  // curve centres; straights of 84.39 m
    float times[2] = {};
    int i = 0;
    for (int lane : {1, 8}) {
        SoloRace race(RaceManager::RACE_EVENT_200M, nullptr, 1.0f);
        engine::GameObject* c1 = race.world.createObject("curve1_sphere");
        c1->transform().setPosition(Vec3(0.0f, 0.0f, z1));
        engine::GameObject* c2 = race.world.createObject("curve2_sphere");
        c2->transform().setPosition(Vec3(0.0f, 0.0f, z2));
        // The lane's start on curve 2, so that its centre line to the finish is 400 units.
        const float r = (36.5f + (float(lane) - 0.5f) * 1.22f) * 2.0f;
        // The arc still to run, r * (PI - a), plus the straight of 168.78 must make 400 units.
        // Lane 1 has r = 74.22 and starts at about 0.026 rad; lane 8 has r = 91.3 and starts at
        // about 0.609 rad, which is the stagger.
        const float a = (engine::PI * r + 168.78f - 400.0f) / r;
        race.racer->transform().setPosition(Vec3(-r * std::cos(a), 1.0f, z2 - r * std::sin(a)));
        auto* oc = race.racer->getComponent<game::OrientationController>();
        oc->sphere1 = c1;
        oc->sphere2 = c2;
        // The sphere begins as curve 1 although the racer stands on curve 2, so the segment is
        // checked after updateOrientation has run.
        oc->sphere = c1;
        oc->updateOrientation(false);
        oc->initRotations();
        ASSERT_EQ(oc->trackSegment, 3);
        ASSERT_NEAR(oc->distance, r, 0.05f);

        float dmin = 1e9f, dmax = 0.0f, exitX = 0.0f;
        // The finish tick stays -1 until the chest crosses. The loop below gives up at 4000 ticks,
        // so a racer that never arrives fails the test instead of hanging it.
        int finish = -1;
        race.driver.setAfterStep([&](uint64_t) {
            if (!race.go) return;
            const Vec3 p = race.racer->transform().position();
            // The distance from the curve's centre is tracked only on the curve and after tick 50,
            // so the launch does not count towards the band.
            if (oc->trackSegment == 3 && race.tick > 50) {
                const float d = std::hypot(p.x, p.z - z2);
                dmin = std::min(dmin, d);
                dmax = std::max(dmax, d);
            }
            // Zero means not yet recorded. That works because the curve is left at x near +r, far
            // from zero.
            if (oc->trackSegment == 4 && exitX == 0.0f) exitX = p.x;
            if (finish < 0 && oc->trackSegment == 4 && race.chest->transform().position().z >= z1) finish = race.tick;
        });
        race.driver.runFrames(60);
        race.anim->upInSet = true;
        race.driver.runFrames(60);
        race.go = true;
        while (finish < 0 && race.tick < 4000) race.driver.runFrame();
        ASSERT_GT(finish, 0) << "lane " << lane;
        EXPECT_GT(dmin, oc->distance - 0.5f) << "lane " << lane;
        EXPECT_LT(dmax, oc->distance + 0.5f) << "lane " << lane;
        EXPECT_NEAR(exitX, oc->distance, 1e-3f) << "off the curve on the lane line";
        times[i++] = float(finish) / 100.0f;
    }
    EXPECT_NEAR(times[0], times[1], 0.05f) << "the stagger makes every lane the same race";
}
