// The running body in a real headless race: a sprinter's stride at top speed, for the
// player and for a bot, drawn over the unchanged physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/racer/RunnerRig.h"
#include "game/racer/SprintPose.h"
#include "game/scene/RhythmPlayer.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;

namespace {

const char* TO_RACE =
    "click Welcome Window/Start Button\n"
    "until-screen Character Creator Screen 120\n"
    "type Character Creator Screen/Name Input Stride\n"
    "click Character Creator Screen/Confirm Button\n"
    "until-screen Countdown Screen 200\n"
    "click Tips Window/Close Button\n";

float signedPitch(const GameObject& o) {
    const float x = o.transform().localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

float correlation(const std::vector<float>& a, const std::vector<float>& b) {
    const size_t n = a.size();
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return float(sab / std::sqrt(std::max(saa * sbb, 1e-12)));
}

// One racer's body, frame by frame.
struct Body {
    explicit Body(GameObject& r) : racer(r), att(*r.getComponent<PlayerAttributes>()) {}
    GameObject& racer;
    PlayerAttributes& att;
    std::vector<float> thighR, thighL, armR, elbowR, elbowL;
    std::vector<float> footRY, footLY, kneeMinusHip, handAhead, handHeightUnderHead, heelY, heelAhead;
    std::vector<float> strikeGap;  // visual foot to its sole collider, at the frames just after a strike
    std::vector<float> strikeFootY;

    // Along the racer's forward, from the hips.
    float ahead(const Vec3& p) const {
        const Vec3 f = racer.transform().forward();
        const Vec3 hip = att.thighRight->transform().position();
        return (p.x - hip.x) * f.x + (p.z - hip.z) * f.z;
    }
    Vec3 hand(GameObject& lowerArm) const {
        return lowerArm.transform().position() - lowerArm.transform().up() * 0.55f;
    }
    void sample() {
        thighR.push_back(signedPitch(*att.thighRight));
        thighL.push_back(signedPitch(*att.thighLeft));
        armR.push_back(signedPitch(*att.upperArmRight));
        elbowR.push_back(-signedPitch(*att.lowerArmRight));
        elbowL.push_back(-signedPitch(*att.lowerArmLeft));
        const float fr = att.footRight->transform().position().y, fl = att.footLeft->transform().position().y;
        footRY.push_back(fr);
        footLY.push_back(fl);
        const float hip = att.thighRight->transform().position().y;
        kneeMinusHip.push_back(std::max(att.shinRight->transform().position().y, att.shinLeft->transform().position().y) -
                               hip);
        for (GameObject* arm : {att.lowerArmRight, att.lowerArmLeft}) {
            const Vec3 h = hand(*arm);
            handAhead.push_back(ahead(h));
            handHeightUnderHead.push_back(att.head->transform().position().y - h.y);
        }
        heelY.push_back(fr);
        heelAhead.push_back(ahead(att.footRight->transform().position()));
        auto* animator = racer.getComponent<engine::Animator>();
        for (bool right : {true, false}) {
            const float since = SprintPose::sinceStrike(*animator, right);
            if (RunnerRig::phase(*animator, right) == RunnerRig::STANCE && since > 0.0f && since <= 0.02f) {
                GameObject* foot = right ? att.footRight : att.footLeft;
                GameObject* sole = racer.findChild(right ? RunnerRig::FOOT_RIGHT : RunnerRig::FOOT_LEFT);
                const Vec3 a = foot->transform().position(), b = sole->transform().position();
                strikeGap.push_back(std::hypot(a.x - b.x, a.z - b.z));
                strikeFootY.push_back(a.y - b.y);
            }
        }
    }
};

// The body at rest on the track: the lowest a foot bone comes over the race.
float ground(const Body& b) {
    return std::min(*std::min_element(b.footRY.begin(), b.footRY.end()), *std::min_element(b.footLY.begin(), b.footLY.end()));
}

void expectASprintersStride(const Body& b, bool checkStrikes) {
    ASSERT_GE(b.thighR.size(), 100u);
    const float g = ground(b);
    // Flight: frames with both feet clearly off the track.
    int flight = 0;
    for (size_t i = 0; i < b.footRY.size(); ++i)
        if (b.footRY[i] > g + 0.08f && b.footLY[i] > g + 0.08f) ++flight;
    EXPECT_GT(flight, int(b.footRY.size()) / 8) << "a flight phase in every stride";
    // Knee drive to near hip height.
    EXPECT_GT(*std::max_element(b.kneeMinusHip.begin(), b.kneeMinusHip.end()), -0.35f) << "knee near hip height";
    // The heel recovers high under the hip.
    bool heelUnderHip = false;
    for (size_t i = 0; i < b.heelY.size(); ++i)
        if (b.heelY[i] > g + 0.65f && std::fabs(b.heelAhead[i]) < 0.5f) heelUnderHip = true;
    EXPECT_TRUE(heelUnderHip) << "the heel folds up under the hip";
    // Arms from the shoulder, opposite the legs.
    EXPECT_GT(correlation(b.armR, b.thighL), 0.4f) << "right arm forward with the left leg";
    EXPECT_LT(correlation(b.armR, b.thighR), -0.4f) << "and back with the right";
    for (float e : b.elbowR) EXPECT_NEAR(e, 90.0f, 22.0f) << "elbow near a right angle";
    for (float e : b.elbowL) EXPECT_NEAR(e, 90.0f, 22.0f);
    // Hands to the face in front and past the hip behind.
    float bestFront = 1e9f;
    for (size_t i = 0; i < b.handAhead.size(); ++i)
        if (b.handAhead[i] > 0.3f) bestFront = std::min(bestFront, b.handHeightUnderHead[i]);
    EXPECT_LT(bestFront, 0.6f) << "a hand rises to the face in front";
    EXPECT_LT(*std::min_element(b.handAhead.begin(), b.handAhead.end()), -0.3f) << "a hand passes the hip behind";
    if (checkStrikes) {
        // Feet land where the sole colliders strike: under the hip, on the track.
        ASSERT_FALSE(b.strikeGap.empty());
        for (float d : b.strikeGap) EXPECT_LT(d, 0.45f);
        for (float y : b.strikeFootY) EXPECT_LT(y, 0.3f);
    }
}

}  // namespace

TEST(SprintPose, ThePlayerAndABotRunASprintersStrideAtTopSpeed) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, 3, out);
    ASSERT_EQ(runner.runScript("frames 30\n"), 0);
    runner.handles().gc->botDifficultyOverride = 1.0f;  // bots as fast as the player
    ASSERT_EQ(runner.runScript(TO_RACE), 0) << out.str();
    RaceManager& rm = *runner.handles().rm;
    engine::FrameDriver& driver = runner.driver();
    ASSERT_TRUE(driver.runUntil([&] { return rm.raceStatus == RaceManager::STATUS_GO; }, 900));

    RhythmPlayer player(9, 6, 10);
    const int startTick = rm.raceTick;
    driver.setBeforeStep([&](uint64_t) {
        player.beforeStep(rm.raceStatus, rm.raceTick - startTick, rm.fStart, runner.world().input());
    });
    auto* anim = rm.player->getComponent<PlayerAnimationV2>();
    GameObject* bot = nullptr;
    for (GameObject* r : rm.racers)
        if (r != rm.player) bot = r;
    ASSERT_NE(bot, nullptr);

    // Out of the blocks the body drives low, then rises as the speed comes.
    driver.runFrames(20);
    const float driveAngle = anim->torsoAngle;
    driver.runFrames(60 * 4);
    ASSERT_GT(anim->speedHoriz, 20.0f) << "at top speed";
    EXPECT_GT(driveAngle, anim->torsoAngle + 10.0f) << "a low drive rising to upright";

    // The fastest bot: the same body at the same speed.
    for (GameObject* r : rm.racers)
        if (r != rm.player && r->getComponent<PlayerAnimationV2>()->speedHoriz > bot->getComponent<PlayerAnimationV2>()->speedHoriz)
            bot = r;
    Body player_(*rm.player), bot_(*bot);
    for (int f = 0; f < 120 && !anim->finished; ++f) {
        driver.runFrame();
        player_.sample();
        bot_.sample();
    }
    driver.setBeforeStep(nullptr);
    {
        SCOPED_TRACE("player");
        expectASprintersStride(player_, true);
    }
    {
        SCOPED_TRACE("bot");
        EXPECT_GT(bot->getComponent<PlayerAnimationV2>()->speedHoriz, 18.0f);
        expectASprintersStride(bot_, true);
    }
}
