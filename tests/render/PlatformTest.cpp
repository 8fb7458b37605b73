// The SDL back-ends without a window: key codes, the run buttons from keys, touch and
// the pad, pointer mapping into the interface canvas, and the mixer on the dummy driver.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>

#include "engine/app/FrameDriver.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlKeyMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/VirtualButton.h"

using engine::KeyCode::LEFT_ARROW;
using engine::KeyCode::RIGHT_ARROW;

namespace {

SDL_Event key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    return e;
}

TEST(SdlKeyMap, MapsToTheGamesKeyCodes) {
    // Printable keys keep their ASCII value, such as 99 for c, while SDL's codes for arrows,
    // function keys and the keypad lie far outside this range and need translating. F15 and keypad
    // 0 are telling cases: SDL numbers F13 onwards apart from F1 to F12, and places keypad 0 after
    // keypad 9, yet the results must run on evenly (282 + 14 = 296, 256 + 9 = 265).
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_LEFT, 276}, {SDLK_RIGHT, 275}, {SDLK_UP, 273}, {SDLK_c, 99},       {SDLK_r, 114},
        {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_RETURN, 13}, {SDLK_BACKSPACE, 8}, {SDLK_F1, 282},
        {SDLK_F15, 296},  {SDLK_KP_0, 256}, {SDLK_KP_9, 265}, {SDLK_LSHIFT, 304}, {SDLK_1, 49},
    };
    for (const auto& [sym, code] : cases) {
        EXPECT_EQ(engine::SdlKeyMap::toKeyCode(sym), code) << SDL_GetKeyName(sym);
        EXPECT_NE(engine::keyName(code), "None") << code;
    }
    // A key without a counterpart must give 0 rather than a stray code.
    EXPECT_EQ(engine::SdlKeyMap::toKeyCode(SDLK_AUDIOPLAY), 0);
}

// Events passed to input.handle are checked only after driver.runFrame, which calls
// input.beforeFrame through the hook set here. The hook captures this, so a fixture must stay
// where it was built and not be copied or moved.
struct InputFixture {
    engine::World world;
    engine::FrameDriver driver{world};
    engine::SdlInput input{world};
    InputFixture() {
        // This window has the same 16:9 shape as the 1920 × 1080 canvas, so there are no bars and
        // one window pixel is 1.5 canvas units.
        input.setWindowSize(1280, 720);
        driver.setBeforeFrame([this](uint64_t) { input.beforeFrame(); });
    }
};

TEST(SdlInput, ControlKeysHoldTheRunButtonsAndStillArriveAsKeys) {
    InputFixture f;
    f.input.handle(key(SDLK_LEFT, true));
    f.driver.runFrame();
    EXPECT_TRUE(f.world.input().getButton("L"));
    EXPECT_FALSE(f.world.input().getButton("R"));
    EXPECT_TRUE(f.world.input().getKey(LEFT_ARROW));
    f.input.handle(key(SDLK_LEFT, false));
    f.driver.runFrame();
    EXPECT_FALSE(f.world.input().getButton("L"));
}

TEST(SdlInput, RebindingMovesTheLegsToOtherKeys) {
    InputFixture f;
    // The pair holds the key for L first and the key for R second, as key codes; for letters these
    // are the plain characters.
    f.input.setControlKeys([] { return std::pair<int, int>('a', 'd'); });
    f.input.handle(key(SDLK_RIGHT, true));
    f.input.handle(key(SDLK_d, true));
    f.driver.runFrame();
    EXPECT_TRUE(f.world.input().getButton("R"));
    // Only d is released; the right arrow stays down, so R may drop only if the arrow has truly
    // lost its role.
    f.input.handle(key(SDLK_d, false));
    f.driver.runFrame();
    EXPECT_FALSE(f.world.input().getButton("R")) << "the arrow no longer counts";
    EXPECT_TRUE(f.world.input().getKey(RIGHT_ARROW));
}

TEST(SdlInput, KeyAndShoulderTogetherReleaseOnlyWhenBothAreUp) {
    InputFixture f;
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    f.input.handle(pad);
    // The key goes down and up before a single frame runs, while the shoulder button stays
    // pressed. Its release must take away only the key's own hold on R.
    f.input.handle(key(SDLK_RIGHT, true));
    f.input.handle(key(SDLK_RIGHT, false));
    f.driver.runFrame();
    EXPECT_TRUE(f.world.input().getButton("R")) << "the shoulder still holds it";
    // Only the type changes; the event still names the right shoulder from the press above.
    pad.type = SDL_CONTROLLERBUTTONUP;
    f.input.handle(pad);
    f.driver.runFrame();
    EXPECT_FALSE(f.world.input().getButton("R"));
}

TEST(SdlInput, WindowPointsMapIntoTheReferenceCanvas) {
    InputFixture f;
    // The window's centre must land on the canvas's centre: 640 × 1.5 = 960 and 360 × 1.5 = 540.
    const engine::Vec2 p = f.input.toPointer(engine::Vec2(640, 360));
    EXPECT_FLOAT_EQ(p.x, 960.0f);
    EXPECT_FLOAT_EQ(p.y, 540.0f);
    f.input.setWindowSize(1280, 800);  // taller than 16:9: bars above and below
    // At 1280 wide the canvas is scaled by 2/3 and fills 1080 × 2/3 = 720 of the 800 rows. The
    // spare 80 split into 40 above and 40 below, so window row 40 is canvas row 0.
    const engine::Vec2 top = f.input.toPointer(engine::Vec2(0, 40));
    EXPECT_NEAR(top.x, 0.0f, 1e-3f);
    EXPECT_NEAR(top.y, 0.0f, 1e-3f);
}

TEST(SdlInput, TwoFingersHoldBothRunButtonsAtOnce) {
    InputFixture f;
    engine::GameObject* canvas = f.world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    for (const char* name : {"L", "R"}) {
        engine::GameObject* b = f.world.createObject(name, canvas);
        const bool left = name[0] == 'L';
        // L is anchored to the bottom left corner and R to the bottom right. The offset of 230
        // reaches the button's near edge, and half the size of 300 brings its centre to 230 + 150
        // = 380, the figure used for the touches below.
        b->addComponent<engine::RectLayout>()->placeAt(engine::Vec2(left ? 0.0f : 1.0f, 0.0f),
                                                       engine::Vec2(left ? 230.0f : -230.0f, 230.0f),
                                                       engine::Vec2(300, 300));
        b->addComponent<engine::Image>();
        b->addComponent<engine::VirtualButton>()->buttonName = name;
    }
    f.driver.runFrame();
    // SDL gives finger positions as fractions of the window from 0 to 1, with y running downwards.
    // A height measured from the bottom is therefore subtracted from 1: 1 - 380 / 1080 is about
    // 0.648.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    // The buttons' centres: 380 px in from the sides and up from the bottom of 1920 × 1080.
    f.input.handle(finger(SDL_FINGERDOWN, 1, 380.0f / 1920.0f, 1.0f - 380.0f / 1080.0f));
    f.input.handle(finger(SDL_FINGERDOWN, 2, 1.0f - 380.0f / 1920.0f, 1.0f - 380.0f / 1080.0f));
    f.driver.runFrame();
    EXPECT_TRUE(f.world.input().getButton("L"));
    EXPECT_TRUE(f.world.input().getButton("R"));
    // The finger lifts at about (192, 864) on the canvas, outside the L button, whose left edge is
    // at 230. The release must be matched by finger id and not by position, and finger 2 must keep
    // holding R.
    f.input.handle(finger(SDL_FINGERUP, 1, 0.1f, 0.8f));
    f.driver.runFrame();
    EXPECT_FALSE(f.world.input().getButton("L"));
    EXPECT_TRUE(f.world.input().getButton("R"));
}

TEST(SdlInput, TheWheelArrivesInNotchesAwayFromThePlayerForOneFrame) {
    InputFixture f;
    auto wheel = [](float y, Uint32 direction, Uint32 which) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        // The whole-number field cuts 0.25 down to 0, so the touchpad case passes only if the
        // precise field is the one being read.
        e.wheel.y = int(y);
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        return e;
    };
    struct Case {
        float y;
        Uint32 direction, which;
        float notches;  // as the frame's input reads them
    };
    const Case cases[] = {{1.0f, SDL_MOUSEWHEEL_NORMAL, 0, 1.0f},
                          {-2.0f, SDL_MOUSEWHEEL_NORMAL, 0, -2.0f},
                          {0.25f, SDL_MOUSEWHEEL_NORMAL, 0, 0.25f},         // a touchpad's part of a notch
                          {1.0f, SDL_MOUSEWHEEL_FLIPPED, 0, -1.0f},         // "natural" scrolling
                          {3.0f, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, 0.0f}};  // fingers drag instead
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        f.input.handle(wheel(c.y, c.direction, c.which));
        f.driver.runFrame();
        EXPECT_FLOAT_EQ(f.world.input().wheel(), c.notches);
        // A second frame without events must read zero, which also leaves nothing over for the
        // next case.
        f.driver.runFrame();
        EXPECT_EQ(f.world.input().wheel(), 0.0f) << "a turn lasts one frame";
    }
    f.input.handle(wheel(1.0f, SDL_MOUSEWHEEL_NORMAL, 0));
    f.input.handle(wheel(1.0f, SDL_MOUSEWHEEL_NORMAL, 0));
    f.driver.runFrame();
    EXPECT_FLOAT_EQ(f.world.input().wheel(), 2.0f) << "turns before a frame add up";
}

TEST(SdlAudioBackend, MixesOnTheDummyDriverAndTracksWhatSounds) {
    // SDL reads this variable when its audio starts, so it must be set before open. The dummy
    // driver needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string note;
    std::unique_ptr<engine::AudioBackend> b = engine::SdlAudioBackend::open(&note);
    // open returns the base type, so the cast gives null if some other back-end came back; the
    // note is then printed with the failure.
    auto* mixer = dynamic_cast<engine::SdlAudioBackend*>(b.get());
    ASSERT_NE(mixer, nullptr) << note;
    // One second of sound at 22050 samples per second, short enough that the test expects it to
    // count as sounding at once, without a poll.
    std::vector<float> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(float(i) * 0.06f);
    auto clip = engine::AudioClip::fromSamples("Tone", tone, 22050);
    mixer->play(1, clip, 0.0, 0.5f, 1.0f, false);
    mixer->play(2, clip, 0.4, 1.0f, 1.5f, true);
    // This clip has a name and a length but is given no samples, so it must not be counted.
    mixer->play(3, std::make_shared<engine::AudioClip>("Placeholder", 2.0), 0.0, 1.0f, 1.0f, false);
    EXPECT_EQ(mixer->soundingCount(), 2u) << "the placeholder is silent";
    mixer->setMasterVolume(0.2f);
    mixer->stop(1);
    EXPECT_EQ(mixer->soundingCount(), 1u);
    mixer->stop(42);  // never played: harmless
    mixer->stop(2);
    EXPECT_EQ(mixer->soundingCount(), 0u);
}

// Music-length clips convert on a worker thread: the source waits without sounding, starts
// at the first poll after the conversion, and one stopped meanwhile never starts.
TEST(SdlAudioBackend, LongClipsConvertInTheBackgroundAndStartAtAPoll) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string note;
    std::unique_ptr<engine::AudioBackend> b = engine::SdlAudioBackend::open(&note);
    auto* mixer = dynamic_cast<engine::SdlAudioBackend*>(b.get());
    ASSERT_NE(mixer, nullptr) << note;
    constexpr int rate = 22050;
    // One second past the threshold, so that the clip takes the background path whatever the
    // constant's value.
    constexpr size_t n = size_t(rate * (engine::SdlAudioBackend::BACKGROUND_FROM_SECONDS + 1.0));
    // The length is given up front and the samples come from the function later. The lambda can
    // use n without capturing it only because n is a compile-time constant.
    auto song = engine::AudioClip::deferred("Song", n, rate, [] {
        std::vector<float> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = 0.2f * std::sin(float(i) * 0.05f);
        return v;
    });
    mixer->play(1, song, 0.0, 1.0f, 1.0f, true);   // waits, then sounds
    mixer->play(2, song, 0.0, 1.0f, 1.0f, false);  // stopped before it is ready
    // These counts do not race with the worker: a waiting source starts only in a poll, and none
    // has been made yet, however quickly the conversion ends.
    EXPECT_EQ(mixer->waitingCount(), 2u);
    EXPECT_EQ(mixer->soundingCount(), 0u) << "nothing sounds before a poll";
    mixer->stop(2);
    EXPECT_EQ(mixer->waitingCount(), 1u);
    // The wait ends as soon as nothing is waiting, and gives up after 2000 rounds of 5 ms, about
    // ten seconds, so that a stuck conversion fails the test instead of hanging it.
    for (int i = 0; i < 2000 && mixer->waitingCount() > 0; ++i) {
        mixer->poll();
        SDL_Delay(5);
    }
    EXPECT_EQ(mixer->waitingCount(), 0u);
    EXPECT_EQ(mixer->soundingCount(), 1u) << "the looping source sounds; the stopped one does not";
    // The conversion is kept: playing the clip again sounds at once.
    mixer->play(3, song, 1.0, 1.0f, 1.0f, false);
    // Source 3 must skip the waiting list altogether, joining the looping source 1 to make two.
    EXPECT_EQ(mixer->waitingCount(), 0u);
    EXPECT_EQ(mixer->soundingCount(), 2u);
}

}  // namespace
