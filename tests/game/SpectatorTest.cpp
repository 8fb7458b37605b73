// Spectators start cheering after a random wait, once, and half of them turn to their mirror
// image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/app/FrameDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/assets/SpectatorRig.h"
#include "game/racer/SpectatorController.h"

using engine::Vec3;
using game::SpectatorController;

namespace {

struct Crowd {
    engine::World world;
    engine::FrameDriver driver{world};
    std::vector<SpectatorController*> fans;

    explicit Crowd(int count, uint64_t seed) : world(seed) {
        for (int i = 0; i < count; ++i) {
            engine::GameObject* o = world.createObject("Spectator");
            o->transform().setLocalScale(Vec3(1.0f, 1.2f, 1.0f));
            auto* fan = o->addComponent<SpectatorController>();
            fan->animator = o->addComponent<engine::Animator>();
            fans.push_back(fan);
        }
    }
    static bool cheering(const SpectatorController* f) { return f->animator->getBool(SpectatorController::CHEER); }
};

}  // namespace

TEST(Spectator, CheersOnceAfterARandomWaitAndIsMirroredAtMostOnce) {
    Crowd crowd(1, 21);
    SpectatorController* fan = crowd.fans[0];
    ASSERT_TRUE(crowd.driver.runUntil([&] { return Crowd::cheering(fan); }, 60 * 60));
    const Vec3 scale = fan->transform().localScale();
    EXPECT_EQ(std::fabs(scale.x), 1.0f);
    EXPECT_EQ(scale.y, 1.2f);
    // Stopping the cheer from outside: the sequence is over and never sets it again or turns
    // the figure a second time.
    fan->animator->setBool(SpectatorController::CHEER, false);
    const uint32_t next = engine::Random(crowd.world.random()).next();
    crowd.driver.runFrames(600);
    EXPECT_FALSE(Crowd::cheering(fan));
    EXPECT_EQ(fan->transform().localScale(), scale);
    EXPECT_EQ(crowd.world.random().next(), next) << "a spectator that cheers draws no more numbers";
}

TEST(Spectator, ACrowdStartsAtDifferentTimesAndHalfOfItIsMirrored) {
    Crowd crowd(400, 4);
    std::vector<int> startFrame(crowd.fans.size(), -1);
    for (int frame = 0; frame < 60 * 30; ++frame) {
        crowd.driver.runFrame();
        for (size_t i = 0; i < crowd.fans.size(); ++i)
            if (startFrame[i] < 0 && Crowd::cheering(crowd.fans[i])) startFrame[i] = frame;
    }
    int mirrored = 0;
    double meanSeconds = 0.0;
    std::set<int> distinct;
    for (size_t i = 0; i < crowd.fans.size(); ++i) {
        ASSERT_GE(startFrame[i], 0) << "every spectator cheers within half a minute";
        const float sx = crowd.fans[i]->transform().localScale().x;
        ASSERT_EQ(std::fabs(sx), 1.0f);
        mirrored += sx < 0.0f;
        meanSeconds += (startFrame[i] + 1) / 60.0 / double(crowd.fans.size());
        distinct.insert(startFrame[i]);
    }
    // One chance in eleven every 0.1 s: about 1.1 s on average; the mirror is a coin toss.
    EXPECT_NEAR(meanSeconds, 1.1, 0.25);
    EXPECT_NEAR(mirrored / 400.0, 0.5, 0.08);
    EXPECT_GT(distinct.size(), 20u);
}

namespace {

// A figure as the stadium builds one: the rig on the fan, "Body" under it, the arms under the body.
struct Figure {
    engine::Animator* animator = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* arms[2] = {nullptr, nullptr};  // right, left

    Figure(engine::World& w, bool cheer) {
        engine::GameObject* fan = w.createObject("Spectator");
        animator = fan->addComponent<engine::Animator>();
        animator->rig = game::SpectatorRig::shared();
        animator->setOnlyWhenDrawn(true);
        animator->setBool(SpectatorController::CHEER, cheer);
        makeBody(w);
    }
    void makeBody(engine::World& w) {
        body = w.createObject(game::SpectatorRig::BODY, &animator->gameObject());
        arms[0] = w.createObject(game::SpectatorRig::ARM_RIGHT, body);
        arms[1] = w.createObject(game::SpectatorRig::ARM_LEFT, body);
    }
    // Arm angle out from the side, degrees (the right arm turns positively about forward).
    float armAngle(int side) const {
        const engine::Quat q = arms[side]->transform().localRotation();
        return 2.0f * glm::degrees(std::atan2(q.z, q.w)) * (side == 0 ? 1.0f : -1.0f);
    }
};

}  // namespace

// Each figure poses its own body and arms, also after its body was made anew, and a crowd
// of them posed together keeps each figure's pose apart (one cheering, one at rest).
TEST(Spectator, EachFigurePosesItsOwnBodyAndArmsAcrossARebuiltBody) {
    engine::World world(3);
    engine::FrameDriver driver(world);
    Figure cheering(world, true), resting(world, false);
    float highestJump = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        driver.runFrame();
        highestJump = std::max(highestJump, cheering.body->transform().localPosition().y);
        EXPECT_EQ(resting.body->transform().localPosition().y, 0.0f);
    }
    EXPECT_GT(highestJump, 0.5f * game::SpectatorRig::JUMP_HEIGHT);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_GT(cheering.armAngle(side), 90.0f) << "arms raised";
        EXPECT_NEAR(resting.armAngle(side), game::SpectatorRig::ARM_REST, 0.01f);
    }

    // A new body: the old one is gone and the new one is posed.
    world.destroy(cheering.body);
    cheering.makeBody(world);
    driver.runFrames(30);
    for (int side = 0; side < 2; ++side) EXPECT_GT(cheering.armAngle(side), 90.0f) << side;
}

// A figure no camera sees leaves its bones where they were, yet keeps its clock and its
// blend into the cheer: once seen again it stands exactly as a twin that was always seen.
TEST(Spectator, AnUnseenFigureHoldsItsBonesAndCatchesUpWhenSeen) {
    engine::World world(3);
    engine::FrameDriver driver(world);
    Figure seen(world, false), unseen(world, false);
    driver.runFrames(20);
    unseen.animator->setBool(game::SpectatorRig::UNSEEN, true);
    const engine::Quat armBefore = unseen.arms[0]->transform().localRotation();
    const Vec3 bodyBefore = unseen.body->transform().localPosition();
    for (Figure* f : {&seen, &unseen}) f->animator->setBool(SpectatorController::CHEER, true);
    for (int frame = 0; frame < 45; ++frame) {
        driver.runFrame();
        EXPECT_EQ(unseen.arms[0]->transform().localRotation(), armBefore) << frame;
        EXPECT_EQ(unseen.body->transform().localPosition(), bodyBefore) << frame;
    }
    EXPECT_GT(seen.armAngle(0), 90.0f) << "the seen twin raised its arms meanwhile";
    unseen.animator->setBool(game::SpectatorRig::UNSEEN, false);
    driver.runFrames(3);  // a pose falls within any three frames (steps of a 1 / POSE_RATE s wait)
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(unseen.arms[side]->transform().localRotation(), seen.arms[side]->transform().localRotation()) << side;
    }
    EXPECT_EQ(unseen.body->transform().localPosition(), seen.body->transform().localPosition());
    EXPECT_EQ(unseen.body->transform().localRotation(), seen.body->transform().localRotation());
}
