/*
 * Checks how a racer's input, speed and position are recorded, one array slot per tick. The
 * fixture links a visible racer to an inactive back-end racer by copying attributes, so what is
 * recorded through the first can be read from the second. Each test sets the racer's state by hand
 * and calls the recorder directly, without stepping the world, so the expected values are exact.
 * The tests cover which values are stored, repeated ticks, the ends of the arrays, and a racer
 * that has no animation or is being destroyed.
 */
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/TimerController.h"
#include "game/racer/PlayerAnimationV2.h"

using game::PlayerAttributes;

namespace {

/// A field racer whose recorder writes into its back-end racer's shared arrays.
struct RecorderFixture : ::testing::Test {
    engine::World world{5};
    engine::GameObject* backEnd = nullptr;
    engine::GameObject* racer = nullptr;
    PlayerAttributes* backAtt = nullptr;
    PlayerAttributes* att = nullptr;
    game::PlayerAnimationV2* anim = nullptr;
    engine::RigidBody* rb = nullptr;
    game::TimerController* tc = nullptr;

    void SetUp() override {
        backEnd = world.createObject("Bot (Back End)");
        backAtt = backEnd->addComponent<PlayerAttributes>();
        // The back-end arrays must exist before the attribute copy below, which is what ties the
        // racer to them.
        backAtt->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
        backEnd->setActive(false);

        racer = world.createObject("Bot");
        att = racer->addComponent<PlayerAttributes>();
        att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
        // After this copy both attribute components refer to the same arrays, replacing the ones
        // the racer was given just above. Without it the checks on the back end would see only
        // zeros.
        att->copyAttributesFromOther(*backEnd, "all");
        rb = racer->addComponent<engine::RigidBody>();
        anim = racer->addComponent<game::PlayerAnimationV2>();
        anim->rb = rb;
        tc = racer->addComponent<game::TimerController>();
        // The recorder's links are set by hand here, and one test clears the animation link to see
        // how the recorder copes.
        tc->attributes = att;
        tc->animation = anim;
    }

    /// Puts the racer in a state and records it at `tick`.
    void record(int tick, bool right, bool left, engine::Vec3 v, engine::Vec3 p) {
        anim->rightInput = right;
        anim->leftInput = left;
        rb->setVelocity(v);
        racer->transform().setPosition(p);
        // No physics step runs between setting the velocity and recording it, so gravity or
        // movement can't alter the values.
        tc->recordInput(tick);
    }
};

}  // namespace

TEST_F(RecorderFixture, WritesSixValuesAtTheTickIntoTheBackEndArrays) {
    // The numbers tell the two kinds of speed apart: x = 3 and z = 4 give 5 horizontally, while
    // including y = -1.5 would give about 5.22.
    record(41, true, false, {3.0f, -1.5f, 4.0f}, {10.0f, 0.25f, -37.0f});
    const PlayerAttributes& b = *backAtt;
    EXPECT_EQ((*b.rightInputPath)[41], 1);
    EXPECT_EQ((*b.leftInputPath)[41], 0);
    EXPECT_FLOAT_EQ((*b.velMagPath)[41], 5.0f) << "horizontal speed only";
    EXPECT_FLOAT_EQ((*b.velPathY)[41], -1.5f);
    EXPECT_FLOAT_EQ((*b.posPathY)[41], 0.25f);
    EXPECT_FLOAT_EQ((*b.posPathZ)[41], -37.0f);
    // The racer's x velocity was 3 and its x position 10, so a zero here shows that the sideways
    // values were left out and not just equal to zero.
    EXPECT_EQ((*b.velPathX)[41], 0.0f) << "not recorded";
    EXPECT_EQ((*b.posPathX)[41], 0.0f) << "not recorded";
    EXPECT_EQ((*b.velMagPath)[40], 0.0f) << "other ticks untouched";
    EXPECT_EQ((*b.velMagPath)[42], 0.0f);
}

TEST_F(RecorderFixture, InputFlagsAndVerticalMotionOnly) {
    struct Case {
        bool right, left;
        int r, l;
    };
    // Right without left is covered by the test above; these are the other three combinations,
    // recorded at ticks 0, 1 and 2.
    const Case cases[] = {{true, true, 1, 1}, {false, false, 0, 0}, {false, true, 0, 1}};
    int tick = 0;
    for (const Case& c : cases) {
        record(tick, c.right, c.left, {0.0f, 7.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        EXPECT_EQ((*backAtt->rightInputPath)[static_cast<size_t>(tick)], c.r);
        EXPECT_EQ((*backAtt->leftInputPath)[static_cast<size_t>(tick)], c.l);
        EXPECT_EQ((*backAtt->velMagPath)[static_cast<size_t>(tick)], 0.0f)
            << "standing still records no speed whatever the vertical velocity";
        EXPECT_EQ((*backAtt->velPathY)[static_cast<size_t>(tick)], 7.0f);
        ++tick;
    }
}

TEST_F(RecorderFixture, TickZeroIsOverwrittenUntilTheRaceTickMoves) {
    // During "set" and the first step after the signal the race tick stays 0.
    record(0, false, false, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    record(0, false, false, {0.0f, 0.5f, 0.0f}, {0.0f, 0.1f, 0.0f});
    // The third write to tick 0 is the one that must remain: flag 1, speed 2 and z = 1, with
    // nothing added up or kept from the earlier two.
    record(0, true, false, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    record(1, true, false, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    EXPECT_EQ((*backAtt->rightInputPath)[0], 1);
    EXPECT_FLOAT_EQ((*backAtt->velMagPath)[0], 2.0f);
    EXPECT_FLOAT_EQ((*backAtt->posPathZ)[0], 1.0f);
    // Tick 1 has its own slot, so moving on leaves the final values of tick 0 in place.
    EXPECT_FLOAT_EQ((*backAtt->posPathZ)[1], 2.0f);
}

TEST_F(RecorderFixture, StopsAtCapacity) {
    // Ticks count from zero, so the highest one that can be stored is the length minus one.
    const int last = PlayerAttributes::DEFAULT_PATH_LENGTH - 1;
    record(last, true, true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.0f});
    EXPECT_EQ((*backAtt->rightInputPath)[static_cast<size_t>(last)], 1);
    EXPECT_FLOAT_EQ((*backAtt->posPathZ)[static_cast<size_t>(last)], 9.0f);
    // One past the end, far past it, and negative: each must be ignored, with the arrays neither
    // growing nor being written outside their bounds.
    for (int tick : {last + 1, last + 500, -1}) {
        record(tick, true, true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.0f});
        EXPECT_EQ(backAtt->rightInputPath->size(), static_cast<size_t>(PlayerAttributes::DEFAULT_PATH_LENGTH));
        EXPECT_EQ(backAtt->velMagPath->size(), static_cast<size_t>(PlayerAttributes::DEFAULT_PATH_LENGTH));
    }
    // A racer given shorter arrays (a loaded ghost's length + 500) stops at its own end.
    att->setPaths(3);
    record(3, true, true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.0f});
    EXPECT_EQ(att->rightInputPath->size(), 3u);
    record(2, true, true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.0f});
    EXPECT_EQ((*att->rightInputPath)[2], 1);
}

TEST_F(RecorderFixture, NothingWithoutALiveRunner) {
    tc->animation = nullptr;
    record(5, true, true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.0f});
    EXPECT_EQ((*backAtt->rightInputPath)[5], 0);

    // The link is restored so that the second half depends on the destruction alone.
    tc->animation = anim;
    world.destroy(racer);  // a quit in the middle of a step: the racer goes at the end of the frame
    // Destruction is deferred, so the component can still be called here. The right input is still
    // true from the earlier record call, so a write would leave a 1 at tick 6.
    tc->recordInput(6);
    EXPECT_EQ((*backAtt->rightInputPath)[6], 0);
}
