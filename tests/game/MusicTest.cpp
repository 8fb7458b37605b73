// The playlist, the one volume behind music and effects, and the generated sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Loudness.h"
#include "engine/ui/Slider.h"
#include "game/assets/MusicTracks.h"
#include "game/assets/SoundEffects.h"
#include "game/menus/AudioController.h"
#include "game/menus/MusicManager.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;

namespace {

/// A music manager alone in a world, with three silent clips of the given lengths.
struct Jukebox {
    // Init is left to each test, because its second argument decides whether the run counts as a
    // first one.
    explicit Jukebox(uint64_t seed) : world(seed), driver(world) {
        engine::GameObject* o = world.createObject("Music");
        music = o->addComponent<MusicManager>();
        music->audio = o->addComponent<engine::AudioSource>();
        // Lengths are 2, 3 and 4 seconds, so one pass takes 9 seconds.
        for (int i = 0; i < 3; ++i)
            music->tracks.push_back(std::make_shared<engine::AudioClip>("Track " + std::to_string(i), 2.0 + i, 8000));
    }
    /// The clips the source plays over `frames` frames, each time it starts one.
    std::vector<std::string> played(int frames) {
        // Records a start when the source goes from stopped to playing, or when the clip changes
        // while it plays. The same clip started twice in a row is counted twice only if a frame
        // without playback lies between.
        std::vector<std::string> order;
        const engine::AudioClip* last = nullptr;
        bool wasPlaying = false;
        for (int f = 0; f < frames; ++f) {
            driver.runFrame();
            const engine::AudioClip* now = music->audio->clip().get();
            bool playing = music->audio->isPlaying();
            if (playing && (!wasPlaying || now != last)) order.push_back(now->name());
            // Updated on silent frames too, so the next start is judged against the frame just
            // before it.
            last = now;
            wasPlaying = playing;
        }
        return order;
    }
    // The driver is built from the world, so the world must stay declared before it.
    engine::World world;
    engine::FrameDriver driver;
    MusicManager* music = nullptr;
};

// The largest absolute sample, so a deep negative swing counts like a positive one. An empty clip
// gives 0.
float peak(const engine::AudioClip& c) {
    float p = 0.0f;
    for (float v : c.samples()) p = std::max(p, std::fabs(v));
    return p;
}

// Squares are summed in double so that a long clip loses no precision. Dividing by at least 1
// makes an empty clip 0 instead of not-a-number.
float rms(const engine::AudioClip& c) {
    double sum = 0.0;
    for (float v : c.samples()) sum += double(v) * v;
    return float(std::sqrt(sum / double(std::max<size_t>(1, c.samples().size()))));
}

}  // namespace

TEST(Music, AFirstRunStartsWithTrackZeroAndPlaysEveryTrackBeforeRepeating) {
    // Several seeds, so that track 0 opening the run cannot be one lucky shuffle.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Jukebox j(seed);
        j.music->init(0.04f, true);
        ASSERT_EQ(j.music->playlist.size(), 3u);
        EXPECT_EQ(j.music->playlist[0], j.music->tracks[0]);
        // 2 + 3 + 4 s of music and the one-second checks: a second pass has begun by 14 s.
        std::vector<std::string> order = j.played(60 * 15);
        // Must stop the test here: the checks below read the first four entries.
        ASSERT_GE(order.size(), 4u);
        EXPECT_EQ(order[0], "Track 0");
        // Three distinct names in the first three starts mean that nothing repeated within the
        // pass.
        EXPECT_EQ(std::set<std::string>(order.begin(), order.begin() + 3).size(), 3u);
        EXPECT_EQ(order[3], order[0]);
    }
}

TEST(Music, LaterRunsShuffleTheWholePlaylist) {
    std::set<std::string> firsts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Jukebox j(seed);
        j.music->init(0.04f, false);
        std::set<const engine::AudioClip*> all;
        // Distinct pointers are counted, so a shuffle that lost one clip or put another in its
        // place would leave fewer than three.
        for (auto& c : j.music->playlist) all.insert(c.get());
        EXPECT_EQ(all.size(), 3u);
        firsts.insert(j.music->playlist[0]->name());
    }
    // Every one of the three tracks has to open at least one of the twelve runs, which a playlist
    // still pinned to track 0 would fail.
    EXPECT_EQ(firsts.size(), 3u) << "any track may open a later run";
}

TEST(Music, TheSceneStartsTheIntroOnAFirstRun) {
    auto store = engine::PrefStore::openTemporary();
    MenuScene s(*store);
    MusicManager& m = *s.h.gc->musicManager;
    ASSERT_EQ(m.playlist.size(), size_t(MusicTracks::TRACK_COUNT));
    // Compares shared pointers: the playlist must hold the very clip that MusicTracks::all() hands
    // out, not an equal copy.
    EXPECT_EQ(m.playlist[0], MusicTracks::all()[0]);
    EXPECT_EQ(m.trackIndex, 0);
    // The scene's constructor has already run the start-up frames, so this sees music that has
    // kept playing through them.
    EXPECT_TRUE(m.audio->isPlaying());
    EXPECT_EQ(m.audio->clip(), MusicTracks::all()[0]);
}

TEST(Music, OneVolumeDrivesMusicAtOnceAndEffectsAtFiveTimes) {
    auto store = engine::PrefStore::openTemporary();
    MenuScene s(*store);
    MusicManager& m = *s.h.gc->musicManager;
    AudioController& fx = *s.h.audio;
    struct Case {
        float volume, music, effects;
    };
    // The last case shows the limit: 0.5 times 5 leaves soundVolume at 2.5, while the sources
    // themselves stop at 1.0. The first two stay below it, at 0.2 and 0.5.
    for (Case c : {Case{0.04f, 0.04f, 0.2f}, Case{0.1f, 0.1f, 0.5f}, Case{0.5f, 0.5f, 1.0f}}) {
        // No frame runs between moving the slider and the checks, so music, effects and the stored
        // value must all be updated within this call.
        m.audioSlider->setValue(c.volume);
        EXPECT_FLOAT_EQ(m.audio->volume(), c.music);
        EXPECT_FLOAT_EQ(fx.soundVolume, c.volume * 5.0f);
        for (engine::AudioSource* src : fx.audioSources) EXPECT_FLOAT_EQ(src->volume(), c.effects);
        EXPECT_FLOAT_EQ(store->getFloat("Audio Volume"), c.volume);
    }
}

TEST(Music, MutingStoresZeroAndTheButtonShowsIt) {
    auto store = engine::PrefStore::openTemporary();
    {
        // The inner scope ends this scene before another opens on the same store, so only stored
        // preferences carry over.
        MenuScene s(*store);
        s.toSetup();
        MusicManager& m = *s.h.gc->musicManager;
        // A value other than the first-run 0.04, so the unmute below can be seen to restore the
        // player's own choice and not the default.
        m.audioSlider->setValue(0.3f);
        ASSERT_TRUE(s.click("Setup Screen/Music Button"));
        EXPECT_FALSE(m.sound);
        EXPECT_FLOAT_EQ(m.audio->volume(), 0.0f);
        // The stored volume is already 0 here, so the 0.3 that comes back on unmuting has to be
        // remembered by the running scene.
        EXPECT_FLOAT_EQ(store->getFloat("Audio Volume"), 0.0f);
        EXPECT_TRUE(m.audio_off->activeSelf());
        EXPECT_FALSE(m.audio_on->activeSelf());
        EXPECT_TRUE(m.audio->isPlaying()) << "a muted playlist keeps going";
        ASSERT_TRUE(s.click("Setup Screen/Music Button"));
        EXPECT_TRUE(m.sound);
        EXPECT_FLOAT_EQ(m.audio->volume(), 0.3f);
        EXPECT_TRUE(m.audio_on->activeSelf());
        EXPECT_FALSE(m.audio_off->activeSelf());
        // A third click mutes again, which leaves 0 in the store when the scene ends.
        ASSERT_TRUE(s.click("Setup Screen/Music Button"));
    }
    // Restarted while muted: silent, slider at 0, the button back on.
    store->setInt("hasInitialSetup", 1);
    MenuScene s(*store);
    MusicManager& m = *s.h.gc->musicManager;
    EXPECT_FLOAT_EQ(m.volume, 0.0f);
    EXPECT_FLOAT_EQ(m.audioSlider->value(), 0.0f);
    // The mute itself does not survive the restart, only its volume of 0 does. Sound therefore
    // counts as on although nothing is heard.
    EXPECT_TRUE(m.sound);
    EXPECT_TRUE(m.audio_on->activeSelf());
    EXPECT_FALSE(m.audio_off->activeSelf());
}

TEST(MusicTracks, EachTrackIsWholeBarsAndLoopsWithoutASeam) {
    const auto& tracks = MusicTracks::all();
    ASSERT_EQ(tracks.size(), size_t(MusicTracks::TRACK_COUNT));
    for (int i = 0; i < MusicTracks::TRACK_COUNT; ++i) {
        SCOPED_TRACE(i);
        const engine::AudioClip& c = *tracks[size_t(i)];
        EXPECT_EQ(c.sampleRate(), MusicTracks::SAMPLE_RATE);
        // One sample of tolerance, since a clip can only hold a whole number of samples.
        EXPECT_NEAR(c.length(), MusicTracks::lengthSeconds(i), 1.0 / MusicTracks::SAMPLE_RATE);
        EXPECT_GT(c.length(), 10.0);
        EXPECT_LE(peak(c), 0.8f + 1e-6f);
        // A floor on the average level, which a silent or nearly silent track would fail even with
        // a few loud peaks.
        EXPECT_GT(rms(c), 0.05f);
        // The jump from the last sample to the first is no bigger than the track's own.
        const std::vector<float>& s = c.samples();
        float biggest = 0.0f;
        // Finds the largest step between neighbouring samples, the yardstick for the wrap from
        // last to first. A larger jump there would be heard as a click at each repeat.
        for (size_t k = 1; k < s.size(); ++k) biggest = std::max(biggest, std::fabs(s[k] - s[k - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), biggest);
    }
    EXPECT_NE(tracks[0]->samples(), tracks[1]->samples());
    // Valid indices end at TRACK_COUNT - 1, and the first one beyond gives null.
    EXPECT_EQ(MusicTracks::make(MusicTracks::TRACK_COUNT), nullptr);
}

TEST(SoundEffects, EveryEffectSoundsAndTheCallsComeFromTheRecordings) {
    struct Case {
        std::shared_ptr<engine::AudioClip> clip;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{SoundEffects::gunshot(), 1.0, 1.5},     {SoundEffects::blockRattle(), 0.4, 0.8},
                          {SoundEffects::blockExit(), 0.3, 0.6},   {SoundEffects::cheering(), 4.0, 8.0},
                          {SoundEffects::voiceReady(), 0.8, 2.5},  {SoundEffects::voiceSet(), 0.4, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->name());
        EXPECT_GE(c.clip->length(), c.minSeconds);
        EXPECT_LE(c.clip->length(), c.maxSeconds);
        // Every effect at the one effects loudness, none clipping.
        EXPECT_NEAR(engine::Loudness::shortTermDb(c.clip->samples(), c.clip->sampleRate()), SoundEffects::LOUDNESS_DB, 0.5f);
        EXPECT_GT(peak(*c.clip), 0.05f);
        EXPECT_LE(peak(*c.clip), 1.0f);
    }
    // The committed recordings are 16 kHz; a stand-in would be made at the effects' rate.
    EXPECT_EQ(SoundEffects::voiceReady()->sampleRate(), 16000);
    EXPECT_EQ(SoundEffects::voiceSet()->sampleRate(), 16000);
}

TEST(SoundEffects, WavReaderMixesChannelsAndRefusesOtherFiles) {
    // WAV numbers are little-endian, so the low byte goes first: 16384 (0x4000) becomes 00 40, and
    // -32768 becomes 00 80.
    auto le16 = [](std::string& s, int v) {
        s.push_back(char(v & 0xff));
        s.push_back(char((v >> 8) & 0xff));
    };
    auto le32 = [&](std::string& s, uint32_t v) {
        le16(s, int(v & 0xffff));
        le16(s, int(v >> 16));
    };
    // Stereo 16-bit at 8000 Hz: two frames, (16384, 0) and (-32768, -32768); then an odd chunk.
    std::string data;
    for (int v : {16384, 0, -32768, -32768}) le16(data, v);
    std::string wav = "RIFF";
    // The RIFF size is left at 0 and the file must still parse, so the reader cannot depend on
    // that field.
    le32(wav, 0);
    wav += "WAVEfmt ";
    // The 16-byte format body: PCM, 2 channels, 8000 frames a second, 32000 bytes a second, 4
    // bytes a frame (2 channels of 2 bytes) and 16 bits a sample.
    le32(wav, 16);
    le16(wav, 1);
    le16(wav, 2);
    le32(wav, 8000);
    le32(wav, 8000 * 4);
    le16(wav, 4);
    le16(wav, 16);
    // An unrelated chunk before the samples, which the reader has to skip. Its size of 3 leaves
    // out the pad byte, and a reader that forgot the pad would look for the next chunk one byte
    // early.
    wav += "LIST";
    le32(wav, 3);
    wav += "abc";
    wav.push_back('\0');  // pad byte of the odd chunk
    wav += "data";
    le32(wav, uint32_t(data.size()));
    wav += data;
    std::string error;
    auto clip = SoundEffects::parseWav(wav, "Test", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->sampleRate(), 8000);
    ASSERT_EQ(clip->samples().size(), 2u);
    // Channels are averaged and scaled by 32768: (16384 + 0) / 2 = 8192 gives 0.25, and two
    // samples of -32768 give -1.0.
    EXPECT_FLOAT_EQ(clip->samples()[0], 0.25f);
    EXPECT_FLOAT_EQ(clip->samples()[1], -1.0f);

    struct Bad {
        std::string bytes;
        const char* reason;
    };
    std::string compressed = wav;
    // Offset 20 follows RIFF, its size, WAVE, the "fmt " name and that chunk's size, at 4 bytes
    // each.
    compressed[20] = 3;  // format tag: IEEE float
    // Leaves 5 of the 8 bytes that the data chunk declares.
    std::string cut = wav.substr(0, wav.size() - 3);
    for (const Bad& b : {Bad{"not a sound", "not a RIFF WAVE"}, Bad{compressed, "PCM"}, Bad{cut, "past the end"}}) {
        EXPECT_EQ(SoundEffects::parseWav(b.bytes, "Bad", error), nullptr) << b.reason;
        // The reason has to match too, so a file refused on the wrong grounds fails the test.
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
    }
    EXPECT_EQ(SoundEffects::loadWav("/nonexistent/voice.wav", "Missing"), nullptr);
}

namespace {
// The loudest 0.4 s of a clip played at `volume`: a short-term loudness, so an effect's
// silent tail does not count against it.
float loudestWindowDb(const engine::AudioClip& c, float volume) {
    const std::vector<float>& s = c.samples();
    // At 16 kHz the window is 6400 samples. A clip shorter than 0.4 s is measured whole, and the
    // minimum of 1 keeps the division below valid.
    const size_t window = std::min(s.size(), std::max<size_t>(1, size_t(c.sampleRate() * 0.4)));
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        // Keeps a running sum: the newest square enters and the one that leaves the window is
        // taken off, so the clip is walked only once.
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        // Counts only full windows: with a window of 4 the first is complete at index 3.
        if (i + 1 >= window) best = std::max(best, sum / double(window));
    }
    // Volume scales the amplitude, so a root mean square of 0.1 at volume 0.04 is 0.004, about -48
    // dB. The floor of 1e-9 turns silence into -180 dB instead of minus infinity.
    return 20.0f * std::log10(std::max(float(std::sqrt(best)) * volume, 1e-9f));
}
}  // namespace

TEST(SoundLevels, MusicAndEffectsPlayAtOneLoudnessAtTheDefaultVolume) {
    auto store = engine::PrefStore::openTemporary();
    MenuScene s(*store);
    MusicManager& m = *s.h.gc->musicManager;
    AudioController& fx = *s.h.audio;
    const float musicVolume = m.audio->volume();
    // The tolerances below apply at this volume, so the test stops if the default differs.
    ASSERT_FLOAT_EQ(store->getFloat("Audio Volume"), 0.04f) << "the first-run volume";
    std::vector<float> music, effects;
    for (const auto& track : MusicTracks::all()) music.push_back(loudestWindowDb(*track, musicVolume));
    // Each effect is measured at its own source's volume, which is already five times the music's.
    for (engine::AudioSource* src : fx.audioSources) effects.push_back(loudestWindowDb(*src->clip(), src->volume()));
    const float musicMean = std::accumulate(music.begin(), music.end(), 0.0f) / float(music.size());
    const float effectsMean = std::accumulate(effects.begin(), effects.end(), 0.0f) / float(effects.size());
    EXPECT_NEAR(musicMean, effectsMean, 3.0f) << "music and effects at one loudness";
    // Single tracks are held against the effects' mean, so two tracks that are off in opposite
    // directions cannot cancel out unnoticed.
    for (float db : music) EXPECT_NEAR(db, effectsMean, 4.0f);
    for (float db : effects) EXPECT_NEAR(db, effectsMean, 6.0f) << "no effect far louder or softer than the rest";
}
