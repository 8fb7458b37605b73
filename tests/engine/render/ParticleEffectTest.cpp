/*
 * Steps a world frame by frame and checks when a particle effect starts, loops and ends. The
 * fixture owns the world, the frame driver and one effect lasting a second, and runs one frame
 * before each test so that the effect has started. Frames last 1/60 s of unscaled time, so the
 * tests count frames to land just before and exactly on the moment an effect should end. A final
 * test checks that render settings belong to a world.
 */
#include <gtest/gtest.h>

#include "engine/app/FrameDriver.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        object = world.createObject("Sparks");
        sparks = object->addComponent<ParticleEffect>();
        sparks->duration = 1.0f;
        driver.runFrame();  // the effect has started
    }
    World world;
    FrameDriver driver{world};
    GameObject* object = nullptr;
    ParticleEffect* sparks = nullptr;
};

}  // namespace

TEST_F(ParticleFixture, OneShotStopsAfterItsDuration) {
    sparks->play();
    EXPECT_TRUE(sparks->isPlaying());
    driver.runFrames(59);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_NEAR(sparks->time(), 59.0f / 60.0f, 1e-5f);
    driver.runFrame();
    EXPECT_FALSE(sparks->isPlaying()) << "one second of game time has passed";
    // Running out resets the clock and the cycle count, as well as clearing the playing state.
    EXPECT_EQ(sparks->time(), 0.0f);
    EXPECT_EQ(sparks->cycle(), 0);
}

TEST_F(ParticleFixture, DurationRunsOnGameTime) {
    world.time().setTimeScale(0.5f);
    driver.runFrame();  // the new scale applies from this frame
    sparks->play();
    // At half speed a frame adds 1/120 s of game time, so the one-second effect needs 120 frames
    // and is still playing after 119.
    driver.runFrames(119);
    EXPECT_TRUE(sparks->isPlaying()) << "slow motion stretches the effect";
    driver.runFrame();
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleFixture, LoopingKeepsPlayingUntilStopped) {
    sparks->looping = true;
    sparks->duration = 0.5f;
    sparks->play();
    driver.runFrames(75);  // 1.25 s
    EXPECT_TRUE(sparks->isPlaying());
    // 1.25 s holds two full cycles of 0.5 s with 0.25 s left over. Cycles count from 1 while
    // playing, so this is the third.
    EXPECT_EQ(sparks->cycle(), 3);
    EXPECT_NEAR(sparks->time(), 0.25f, 1e-4f);
    sparks->stop();
    EXPECT_FALSE(sparks->isPlaying());
    driver.runFrames(5);
    EXPECT_FALSE(sparks->isPlaying()) << "stays stopped";

    sparks->play();
    driver.runFrames(10);
    sparks->looping = false;
    // Together with the 10 frames before, this makes 29 of the 30 frames in a 0.5 s cycle; the
    // next frame completes it.
    driver.runFrames(19);
    EXPECT_TRUE(sparks->isPlaying()) << "the cycle in progress finishes";
    driver.runFrame();
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleFixture, ActivationAndCopies) {
    sparks->play();
    object->setActive(false);
    EXPECT_FALSE(sparks->isPlaying()) << "hiding stops the effect";
    sparks->play();
    EXPECT_FALSE(sparks->isPlaying()) << "a hidden effect cannot play";

    sparks->playOnAwake = true;
    sparks->startColor = Color(1, 0.5f, 0);
    // Reactivating the object starts the effect because playOnAwake is now set; the play() refused
    // while hidden is not what starts it.
    object->setActive(true);
    EXPECT_TRUE(sparks->isPlaying());
    GameObject* copy = world.instantiate(*object);
    auto* c = copy->getComponent<ParticleEffect>();
    EXPECT_EQ(c->startColor, Color(1, 0.5f, 0));
    EXPECT_TRUE(c->isPlaying()) << "a copy plays on awake from its own start";
    EXPECT_EQ(c->time(), 0.0f);

    // With playOnAwake off, a playing copy could only have inherited its state, so the original is
    // left half way through its second when it is copied.
    sparks->playOnAwake = false;
    sparks->stop();
    sparks->play();
    driver.runFrames(30);
    GameObject* quiet = world.instantiate(*object);
    EXPECT_FALSE(quiet->getComponent<ParticleEffect>()->isPlaying()) << "play state is not copied";
}

TEST(RenderSettings, OnePerWorld) {
    World world;
    RenderSettings& s = RenderSettings::of(world);
    s.ambientColor = Color(0.1f, 0.2f, 0.3f);
    s.fog = true;
    // Repeated lookups return the same object, so references to it see each other's changes.
    EXPECT_EQ(&RenderSettings::of(world), &s);
    EXPECT_EQ(RenderSettings::of(world).ambientColor, Color(0.1f, 0.2f, 0.3f));
    World other;
    EXPECT_FALSE(RenderSettings::of(other).fog);
}
