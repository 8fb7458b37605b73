/*
 * Plays clips in a real World and checks two things side by side: what the source says of itself,
 * and which calls a silent back-end recorded. Nothing sounds and no clock is read; playback time
 * moves on when a test runs frames of 1/60 s, so each expected position is a frame count times
 * FRAME. The fixture gives every test a new world, back-end and stopped source, and counts of
 * recorded calls run on through the whole test unless the back-end is replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/FrameDriver.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;
using Kind = SilentAudioBackend::CallKind;

namespace {

// Real seconds one runFrame() adds to playback: 59 frames are 0.983 s, the 60th makes 1 s.
constexpr double FRAME = 1.0 / 60.0;

/// A world with a recording back-end and one source holding a 1 s clip.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        backend = &AudioSystem::of(world).setBackend(std::make_unique<SilentAudioBackend>());
        // Installing a back-end already sends it calls, the master volume among them, so the
        // record is emptied to let tests count from zero.
        backend->clear();
        speaker = world.createObject("Speaker");
        source = speaker->addComponent<AudioSource>();
        source->setClip(std::make_shared<AudioClip>("gunshot", 1.0));
    }
    AudioSystem& system() { return AudioSystem::of(world); }

    // Declared before the driver, which is built on it; members are destroyed in reverse order, so
    // the driver goes first.
    World world;
    FrameDriver driver{world};
    // Borrowed, like the two pointers below: the audio system was handed the back-end, and the
    // world made the object and its source. A test that swaps the back-end has to repoint this.
    SilentAudioBackend* backend = nullptr;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST(AudioClip, LengthFromSamplesOrGiven) {
    // 22050 samples at 44100 per second last 0.5 s.
    auto tone = AudioClip::fromSamples("beep", std::vector<float>(22050, 0.5f), 44100);
    EXPECT_DOUBLE_EQ(tone->length(), 0.5);
    EXPECT_EQ(tone->sampleCount(), 22050u);
    // The sample count follows from length times rate even with no samples held: 2.0 s at the
    // fallback rate gives 88200, so that rate is 44100.
    AudioClip named("music", 2.0, 0);
    EXPECT_EQ(named.sampleRate(), AudioClip::DEFAULT_SAMPLE_RATE) << "a non-positive rate falls back";
    EXPECT_EQ(named.sampleCount(), 88200u);
    EXPECT_FALSE(named.hasSamples());
    // Negative and NaN lengths both become 0, so they cannot reach the playback arithmetic.
    EXPECT_EQ(AudioClip("bad", -3.0).length(), 0.0);
    EXPECT_EQ(AudioClip("nan", std::nan("")).length(), 0.0);
}

TEST_F(AudioFixture, VolumeIsClampedToUnitRange) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given, kept;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.04f, 0.04f}, {0.2f, 0.2f}, {1.0f, 1.0f},
                 {2.5f, 1.0f},  {inf, 1.0f},  {-inf, 0.0f},   {std::nanf(""), 0.0f}};
    // NaN is among the cases because it compares false with every number, so a plain pair of
    // comparisons could let it through; it has to end as 0. The infinities go to the nearer end of
    // the range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        source->setVolume(c.given);
        EXPECT_FLOAT_EQ(source->volume(), c.kept);
        system().setMasterVolume(c.given);
        EXPECT_FLOAT_EQ(system().masterVolume(), c.kept);
        EXPECT_FLOAT_EQ(backend->masterVolume(), c.kept) << "the back-end hears the clamped value";
    }
    source->setVolume(0.5f);
    system().setMasterVolume(0.4f);
    // The source's own volume and the master volume multiply: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(system().effectiveVolume(*source), 0.2f);
}

TEST_F(AudioFixture, OneSecondClipPlaysForSixtyFramesThenEnds) {
    source->setVolume(0.7f);
    source->play();
    ASSERT_TRUE(source->isPlaying());
    ASSERT_EQ(backend->count(Kind::Play, source->id()), 1u) << "the mixer starts within the frame of the cue";
    EXPECT_EQ(backend->last()->clip, "gunshot");
    EXPECT_FLOAT_EQ(backend->last()->value, 0.7f);

    // 59 frames are 0.983 s, so the clip is still short of its end and the mixer has been told
    // nothing more.
    driver.runFrames(59);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 59 * FRAME, 1e-6);
    EXPECT_EQ(backend->count(Kind::Stop), 0u);

    // The 60th frame ends the clip exactly on its length, so rounding in a sum of sixty 1/60 s
    // steps must not cost one more frame.
    driver.runFrame();
    EXPECT_FALSE(source->isPlaying()) << "1 s has passed";
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(backend->count(Kind::Stop, source->id()), 1u);
    EXPECT_TRUE(backend->sounding().empty());
    EXPECT_TRUE(system().activeSources().empty());

    driver.runFrames(5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend->count(Kind::Stop), 1u) << "an ended source is not stopped again";
}

TEST_F(AudioFixture, StopAndRestart) {
    source->play();
    driver.runFrames(20);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(backend->count(Kind::Stop, source->id()), 1u);
    source->stop();
    EXPECT_EQ(backend->count(Kind::Stop), 1u) << "stopping a stopped source tells the mixer nothing";

    source->play();
    driver.runFrames(30);
    source->play();  // from the start again
    EXPECT_EQ(source->time(), 0.0);
    // One Play each for the first cue, the cue after the stop and the restart; a restart while
    // sounding is a new Play for the mixer, not a change to the old one.
    EXPECT_EQ(backend->count(Kind::Play, source->id()), 3u);
    // Without the return to 0 the clip would be at 30 + 59 = 89 frames here, long past its 60.
    driver.runFrames(59);
    EXPECT_TRUE(source->isPlaying()) << "the restart gives the clip its whole length again";
    driver.runFrame();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, PlaybackFollowsRealTimeNotTimeScale) {
    // Counted in game time, 60 frames at this scale would be just 0.15 s and the clip would still
    // be playing.
    world.time().setTimeScale(0.15f);
    source->play();
    driver.runFrames(59);
    EXPECT_TRUE(source->isPlaying());
    driver.runFrame();
    EXPECT_FALSE(source->isPlaying()) << "slow motion does not stretch a sound";

    world.time().setTimeScale(0.0f);
    source->playDelayed(0.5f);
    // 30 real frames are the 0.5 s delay; game time stands still at scale 0, so a delay counted in
    // it would never run out.
    driver.runFrames(30);
    EXPECT_FALSE(source->isWaiting()) << "a delay runs out in real time even when the game is paused";
    EXPECT_EQ(backend->count(Kind::Play), 2u);
}

TEST_F(AudioFixture, PlayDelayedStartsAfterTheDelayAndPlaysTheWholeClip) {
    source->playDelayed(0.5f);
    EXPECT_TRUE(source->isPlaying()) << "a waiting source counts as playing";
    EXPECT_TRUE(source->isWaiting());
    EXPECT_EQ(backend->count(Kind::Play), 0u);

    // 29 frames are 0.483 s, one short of the delay. The clip's own time stays at 0 while it
    // waits, so the delay never shows up as a playback position.
    driver.runFrames(29);
    EXPECT_TRUE(source->isWaiting());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(backend->count(Kind::Play), 0u);

    driver.runFrame();  // 0.5 s
    EXPECT_FALSE(source->isWaiting());
    ASSERT_EQ(backend->count(Kind::Play, source->id()), 1u);
    EXPECT_NEAR(backend->last()->position, 0.0, 1e-6);

    driver.runFrames(59);  // 1.483 s since the call
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 59 * FRAME, 1e-5);
    driver.runFrame();  // 1.5 s: delay plus the clip
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, DelayedStartKeepsTheOvershootAndCanBeCancelled) {
    // A delay that ends inside a frame starts the clip part-way into that frame.
    source->playDelayed(0.01f);
    driver.runFrame();
    ASSERT_EQ(backend->count(Kind::Play), 1u);
    EXPECT_NEAR(backend->last()->position, 0.0, 1e-6) << "the mixer is told to start from the beginning";
    // The frame lasts 0.0167 s and the delay used 0.01 of it, so the clip's clock already stands
    // at 0.0067 s. Dropping that rest would make every delayed sound end late by up to a frame.
    EXPECT_NEAR(source->time(), FRAME - 0.01, 1e-6);

    source->playDelayed(0.5f);
    EXPECT_EQ(backend->count(Kind::Stop), 1u) << "re-cueing silences what sounded";
    driver.runFrames(10);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    // With the 10 frames before the stop this makes 50 frames, or 0.833 s, well past the 0.5 s at
    // which the cancelled start was due.
    driver.runFrames(40);
    EXPECT_EQ(backend->count(Kind::Play), 1u) << "a cancelled delay never starts";

    source->playDelayed(-2.0f);
    EXPECT_FALSE(source->isWaiting()) << "a non-positive delay plays at once";
    EXPECT_EQ(backend->count(Kind::Play), 2u);
}

TEST_F(AudioFixture, LoopingSourceWrapsUntilLoopIsSwitchedOff) {
    source->setClip(std::make_shared<AudioClip>("cheering", 0.25));
    source->setLoop(true);
    source->play();
    EXPECT_TRUE(backend->last()->loop);
    driver.runFrames(40);  // 0.667 s: two and a bit times round
    EXPECT_TRUE(source->isPlaying());
    // 40 frames are 0.667 s; two whole passes of 0.25 s come off, leaving 0.167 s into the third.
    // The time wraps and keeps the remainder instead of going back to 0.
    EXPECT_NEAR(source->time(), 40 * FRAME - 0.5, 1e-5);
    EXPECT_EQ(backend->count(Kind::Play), 1u) << "the mixer loops on its own";
    EXPECT_EQ(backend->count(Kind::Stop), 0u);

    // The source has sounded for longer than its clip by now, yet it must not end at once: the end
    // is judged from the wrapped 0.167 s, which leaves 0.083 s, or five frames.
    source->setLoop(false);
    EXPECT_EQ(backend->count(Kind::Loop, source->id()), 1u);
    driver.runFrames(4);  // 0.233 of 0.25
    EXPECT_TRUE(source->isPlaying());
    driver.runFrame();
    EXPECT_FALSE(source->isPlaying()) << "the current pass finishes, then the source ends";
}

TEST_F(AudioFixture, PitchScalesThePlayingTime) {
    source->setPitch(2.0f);
    source->play();
    // At pitch 2 each frame moves the clip on by 2/60 s: 29 frames reach 0.967 s and the 30th
    // reaches 1 s.
    driver.runFrames(29);
    EXPECT_TRUE(source->isPlaying());
    driver.runFrame();
    EXPECT_FALSE(source->isPlaying()) << "twice the speed, half the time";

    // A negative pitch is raised to 0 instead of playing backwards.
    source->setPitch(-1.0f);
    EXPECT_EQ(source->pitch(), 0.0f);
    source->play();
    driver.runFrames(120);
    EXPECT_TRUE(source->isPlaying()) << "pitch 0 holds the sound still";
    EXPECT_EQ(source->time(), 0.0);
}

TEST_F(AudioFixture, ChangesWhileSoundingReachTheBackend) {
    source->setVolume(0.3f);
    EXPECT_EQ(backend->count(Kind::Volume), 0u) << "a stopped source has nothing to change";
    source->play();
    source->setVolume(0.9f);
    ASSERT_EQ(backend->count(Kind::Volume, source->id()), 1u);
    EXPECT_FLOAT_EQ(backend->last()->value, 0.9f);
    source->setPitch(1.5f);
    EXPECT_EQ(backend->count(Kind::Pitch, source->id()), 1u);

    driver.runFrames(12);
    // Swapped in the middle of a sound, so the system has to tell the new back-end about sources
    // cued before it existed.
    auto& fresh = system().setBackend(std::make_unique<SilentAudioBackend>());
    ASSERT_EQ(fresh.count(Kind::Play, source->id()), 1u) << "a new mixer picks up what plays";
    // 12 frames at pitch 1.5 are 12/60 * 1.5 = 0.3 s. The new mixer has to join there, as starting
    // from 0 would put it behind the source's own clock.
    EXPECT_NEAR(fresh.last()->position, 12 * FRAME * 1.5, 1e-5);
    EXPECT_EQ(fresh.count(Kind::MasterVolume), 1u);
    // The fixture's pointer still names the replaced back-end, so it moves to the new one.
    backend = &fresh;

    source->setClip(std::make_shared<AudioClip>("other", 1.0));
    EXPECT_FALSE(source->isPlaying()) << "a new clip stops the old one";
    EXPECT_TRUE(fresh.sounding().empty());
}

TEST_F(AudioFixture, DestroyedSourceStops) {
    GameObject* racer = world.createObject("Racer");
    GameObject* feet = world.createObject("Feet", racer);
    auto* footfall = feet->addComponent<AudioSource>();
    footfall->setClip(std::make_shared<AudioClip>("footfall", 1.0));
    footfall->setLoop(true);
    // Copied while the source exists, because the pointer must not be read once the object is
    // destroyed; the recorded calls are looked up by this number.
    uint64_t footId = footfall->id();
    footfall->play();
    source->play();
    driver.runFrames(3);

    world.destroy(racer);  // the source sits below the destroyed object
    // Destruction waits for the end of a frame, so one frame has to run before the Stop can be
    // expected.
    driver.runFrame();
    EXPECT_EQ(backend->count(Kind::Stop, footId), 1u);
    EXPECT_EQ(backend->sounding().count(footId), 0u);
    ASSERT_EQ(system().activeSources().size(), 1u);
    EXPECT_EQ(system().activeSources()[0], source) << "other sources play on";
    driver.runFrames(30);  // nothing may touch the freed source
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioFixture, InactiveSourcesDoNotPlayAndHidingStops) {
    source->play();
    speaker->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend->count(Kind::Stop), 1u);
    // Emptied so that the message found below can only come from the next play(). Quiet mode does
    // not keep messages out of this recent list.
    Log::clearRecent();
    source->play();
    EXPECT_FALSE(source->isPlaying()) << "an inactive source cannot play";
    EXPECT_TRUE(Log::contains("play ignored"));

    // Set while the object is inactive and long after it was made, so the start below comes from
    // the activation and not from creation. No play() call is made.
    source->setPlayOnAwake(true);
    speaker->setActive(true);
    EXPECT_TRUE(source->isPlaying()) << "play on awake fires when the source becomes active";
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, CopiesKeepSettingsButStartStopped) {
    source->setVolume(0.25f);
    source->setLoop(true);
    // Playing at the moment of the copy, so a copy that took over the playing state would show up
    // below.
    source->play();
    GameObject* copy = world.instantiate(*speaker);
    auto* c = copy->getComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FLOAT_EQ(c->volume(), 0.25f);
    EXPECT_TRUE(c->loop());
    EXPECT_EQ(c->clip(), source->clip()) << "the clip is shared, not copied";
    c->play();
    EXPECT_EQ(system().activeSources().size(), 2u);
    // The ids have to differ because the mixer tells sources apart by them; with a shared id,
    // stopping one would look like stopping both.
    EXPECT_NE(c->id(), source->id());
}

TEST(AudioSystem, WorldTeardownWhileSoundsPlay) {
    // Sources are freed before the system; neither may reach the other once gone.
    auto world = std::make_unique<World>();
    auto clip = std::make_shared<AudioClip>("music", 30.0);
    for (int i = 0; i < 3; ++i) {
        auto* s = world->createObject("Speaker " + std::to_string(i))->addComponent<AudioSource>();
        s->setClip(clip);
        // One source is left waiting and two sounding, so the teardown meets both states; a
        // waiting source counts as active too.
        if (i == 1)
            s->playDelayed(1.0f);
        else
            s->play();
    }
    EXPECT_EQ(AudioSystem::of(*world).activeSources().size(), 3u);
    world.reset();
    // The one owner left is the local pointer here: the three sources have let go, and so has the
    // audio system.
    EXPECT_EQ(clip.use_count(), 1) << "nothing keeps the clip after the world is gone";
}

TEST(AudioClip, DeferredSamplesAreMadeOnceOnFirstUseToThePromisedLength) {
    // Counts the calls to the maker, which is given the count by reference.
    int made = 0;
    auto clip = AudioClip::deferred("Tone", 4410, 22050, [&made] {
        ++made;
        return std::vector<float>(100, 0.5f);  // short: padded with silence
    });
    // 4410 samples at 22050 per second are 0.2 s, known from the promised numbers without calling
    // the maker.
    EXPECT_DOUBLE_EQ(clip->length(), 0.2);
    EXPECT_EQ(clip->sampleCount(), 4410u);
    EXPECT_TRUE(clip->hasSamples());
    EXPECT_TRUE(clip->samplesDeferred());
    EXPECT_EQ(made, 0) << "nothing made before anyone asks";
    ASSERT_EQ(clip->samples().size(), 4410u);
    // Index 99 is the last sample the maker returned and 100 the first of the padding. After three
    // calls to samples() the count below is still 1, so the result is kept.
    EXPECT_FLOAT_EQ(clip->samples()[99], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples()[100], 0.0f);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(clip->samplesDeferred());
    EXPECT_DOUBLE_EQ(clip->length(), 0.2);
}
