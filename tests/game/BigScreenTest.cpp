/*
 * Checks two camera components: a controller that turns its camera towards the race's player, and
 * a delayed camera that keeps a ring of past frames and shows an older one on a screen material.
 * The turning tests call turn() directly with a chosen time step, so no frame runs there. The
 * delay tests run whole frames through a FrameDriver while a fake renderer writes the frame number
 * into the first pixel of the render target. Reading that pixel back from the shown image tells
 * which frame is on screen, and this is compared with the game time kept for that frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/camera/BigScreenCameraController.h"
#include "game/camera/DelayedCamera.h"
#include "game/camera/DisplaySettings.h"
#include "game/race/RaceManager.h"

using engine::Vec3;
using game::BigScreenCameraController;
using game::DelayedCamera;
using game::RaceManager;

namespace {

// Members are initialised in the order written, so world has to stay first: the initialisers after
// it create their objects inside it.
struct BigScreen : testing::Test {
    engine::World world;
    RaceManager* rm = world.createObject("Race Manager")->addComponent<RaceManager>();
    engine::GameObject* screenCam = world.createObject("Big Screen Camera");
    BigScreenCameraController* big = screenCam->addComponent<BigScreenCameraController>();
    engine::GameObject* player = world.createObject("Player");

    void SetUp() override {
        rm->setEnabled(false);  // only its status and player are read here
        big->raceManager = rm;
        screenCam->transform().setPosition(Vec3(0.0f, 10.0f, 0.0f));
        // Seen from the camera the player lies at (30, -9, 40): 50 units away on the ground, about
        // 37 degrees to the side of +z and a little below. That leaves a clear turn to make from
        // the identity rotation.
        player->transform().setPosition(Vec3(30.0f, 1.0f, 40.0f));
        rm->player = player;
    }
    Vec3 toPlayer() const {
        return engine::vecNormalized(player->transform().position() - screenCam->transform().position());
    }
    // Compares view directions alone, so a roll about the view axis goes unnoticed here;
    // turnLeft() compares whole rotations and counts roll as well.
    float angleToPlayer() const { return engine::vecAngle(screenCam->transform().forward(), toPlayer()); }
    /// Angle in degrees between the camera's rotation and the one looking at the player.
    float turnLeft() const {
        return engine::quatAngle(screenCam->transform().rotation(), engine::quatLookRotation(toPlayer()));
    }
};

}  // namespace

TEST_F(BigScreen, TurnsTowardsThePlayerUntilTheFinish) {
    struct Case {
        int status;
        bool turns;
    };
    const Case cases[] = {{RaceManager::STATUS_MARKS, true},
                          {RaceManager::STATUS_SET, true},
                          {RaceManager::STATUS_GO, true},
                          {RaceManager::STATUS_FINISHED, false},
                          {RaceManager::STATUS_INACTIVE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status);
        // Each status starts from the same rotation; otherwise the turn made for one case would
        // shorten the way left for the next.
        screenCam->transform().setRotation(engine::quatIdentity());
        rm->raceStatus = c.status;
        const float before = turnLeft();
        // Without a real angle to cover, the "does not turn" cases would pass even if the status
        // were ignored.
        ASSERT_GT(before, 10.0f);
        big->turn(1.0f / 60.0f);
        if (c.turns) {
            // 16 × 1/60 of the way round.
            EXPECT_NEAR(turnLeft(), before * (1.0f - 16.0f / 60.0f), 0.05f);
        } else {
            EXPECT_FLOAT_EQ(turnLeft(), before);
        }
    }
}

TEST_F(BigScreen, LocksOnWithinALongFrameAndKeepsWorldUp) {
    rm->raceStatus = RaceManager::STATUS_GO;
    big->turn(0.1f);  // 16 × 0.1 clamps to the whole way
    EXPECT_LT(angleToPlayer(), 0.01f);
    // A right axis with no height means the camera has no roll, which the direction check above
    // cannot see.
    EXPECT_NEAR(screenCam->transform().right().y, 0.0f, 1e-5f);

    rm->player = nullptr;
    screenCam->transform().setRotation(engine::quatIdentity());
    // With a target this step would cover the whole way, as shown above, so an unchanged rotation
    // proves that the missing player stopped the turn.
    big->turn(0.1f);
    EXPECT_LT(engine::quatAngle(screenCam->transform().rotation(), engine::quatIdentity()), 1e-3f)
        << "without a player racer the camera stays";
}

namespace {

// Stands in for the renderer: writes the frame number into the delayed camera's target
// before the end of each frame (first pixel: low byte in red, high byte in green).
class FakePicture : public engine::ComponentOf<FakePicture> {
public:
    DelayedCamera* dc = nullptr;
    int every = 1;  ///< draws on the frames whose number is a multiple of this
    void lateUpdate() override {
        // The target may not exist yet when this runs, so a null texture skips the frame instead
        // of failing.
        if (!dc || !dc->renderTexture) return;
        const auto f = uint32_t(world().time().frameCount());
        // Frame 0 is a multiple of every interval, so a picture exists from the start. On skipped
        // frames the target keeps its old pixels. The interval must not be 0, as it is a divisor.
        if (f % uint32_t(every) != 0) return;
        std::vector<uint8_t> px(size_t(dc->renderTexture->width() * dc->renderTexture->height() * 4), 0);
        // Frame 300 is stored as 44 in red and 1 in green, and the tests rebuild it as 44 + 1 ×
        // 256. Two bytes carry frame numbers up to 65535.
        px[0] = uint8_t(f & 0xff);
        px[1] = uint8_t(f >> 8);
        dc->renderTexture->setCpuPixels(std::move(px));
    }
};

struct Delayed : testing::Test {
    engine::World world;
    engine::FrameDriver driver{world};
    game::DisplaySettings display;
    engine::GameObject* camObject = world.createObject("Leader Camera");
    engine::Camera* cam = camObject->addComponent<engine::Camera>();
    DelayedCamera* dc = camObject->addComponent<DelayedCamera>();
    FakePicture* picture = world.createObject("Renderer")->addComponent<FakePicture>();
    std::shared_ptr<engine::Material> screen = std::make_shared<engine::Material>("Big Screen");
    std::map<int, float> capturedAt;  ///< frame number -> game time of its capture

    // The display size and the component links have to be in place before the first frame runs,
    // since the target made in that frame takes its size from them. 4 × 2 pixels leave room for
    // the two bytes that carry the number.
    void SetUp() override {
        display.width = 4;
        display.height = 2;
        dc->display = &display;
        dc->renderCamera = cam;
        dc->screenMaterial = screen;
        picture->dc = dc;
    }
    /// Runs one frame; returns the frame number on screen afterwards (-1: none).
    int frame() {
        // Read before the frame runs, because this is the number FakePicture sees during it;
        // afterwards the count has moved on.
        const int f = int(world.time().frameCount());
        driver.runFrame();
        // The time is copied out now because the slot is reused once the ring wraps, while the
        // tests still ask for the times of older frames.
        capturedAt[f] = dc->frames[size_t(dc->capturedFrameIndex)].recordedTime;
        auto img = dc->shownImage();
        if (!img || img->pixels().size() < 2) return -1;
        EXPECT_EQ(screen->mainTexture(), img) << "the shown image is on the screen surface";
        return int(img->pixels()[0]) | int(img->pixels()[1]) << 8;
    }
};

}  // namespace

TEST_F(Delayed, ShowsTheFrameDueAtTheDelayAndNeverANewerOne) {
    driver.runFrame();
    ASSERT_NE(dc->renderTexture, nullptr);
    EXPECT_EQ(cam->targetTexture, dc->renderTexture);
    EXPECT_EQ(dc->renderTexture->width(), 4);
    EXPECT_EQ(dc->renderTexture->depthBits(), 24);
    EXPECT_EQ(dc->frames.size(), 256u);
    // Frame 0 ran outside frame(), so its time is entered by hand. A lookup of a missing key in
    // the map would silently give 0.
    capturedAt[0] = dc->frames[0].recordedTime;

    int lastShown = 0;
    // At 60 frames per second the 0.5 s delay spans 30 frames. At scale 0.15 a frame lasts 0.0025
    // s, so the delay would span 200 frames, still inside the ring of 256. At scale 4 it spans 7.5
    // frames, so the shown frame has to jump ahead by several at a time.
    for (int i = 1; i < 400; ++i) {
        // Slow motion and a fast replay line-up: the delay is in game time.
        if (i == 100) world.time().setTimeScale(0.15f);
        if (i == 200) world.time().setTimeScale(4.0f);
        if (i == 250) world.time().setTimeScale(1.0f);
        const int current = int(world.time().frameCount());
        const int shown = frame();
        SCOPED_TRACE(testing::Message() << "frame " << current << " shows " << shown);
        ASSERT_GE(shown, 0);
        const float now = float(world.time().time());
        EXPECT_LE(shown, current) << "never ahead of the live picture";
        EXPECT_GE(shown, lastShown) << "the picture never goes back";
        // This bound and the one on the previous frame together pin down a single right answer:
        // the shown frame is young enough and its predecessor is not.
        EXPECT_LE(now - capturedAt[shown], dc->delay + 1e-5f) << "at most the delay old";
        // The oldest frame still within the delay: at start-up the first frame stays.
        if (shown > 0) {
            EXPECT_GT(now - capturedAt[shown - 1], dc->delay - 1e-5f) << "the frame before is too old";
        }
        lastShown = shown;
    }
    // Guards against a picture that sticks: after 150 frames at normal speed the shown frame
    // should be some 30 behind frame 399.
    EXPECT_GT(lastShown, 300);
}

TEST_F(Delayed, ARingShorterThanTheDelayShowsAYoungerPicture) {
    dc->bufferSize = 8;  // 8 frames at 60 per second last far less than 0.5 s
    for (int i = 0; i < 120; ++i) {
        const int current = int(world.time().frameCount());
        const int shown = frame();
        SCOPED_TRACE(testing::Message() << "frame " << current << " shows " << shown);
        ASSERT_GE(shown, 0);
        EXPECT_LE(shown, current);
        // A ring of 8 holds the current frame and the seven before it, so the lag can be 7 at
        // most.
        EXPECT_LT(current - shown, 8) << "slots are overwritten before they are due";
    }
    EXPECT_EQ(dc->frames.size(), 8u);
}

TEST_F(Delayed, HidingPausesTheRingAndShowingResumesIt) {
    driver.runFrames(10);
    // frameIndex counts captures and does not wrap at the ring size; the last test in this file
    // expects it to reach 300 with 256 slots.
    EXPECT_EQ(dc->frameIndex, 10);
    camObject->setActive(false);
    driver.runFrames(5);
    EXPECT_EQ(dc->frameIndex, 10);
    camObject->setActive(true);
    // If hiding left the old capture loop alive and showing started another, these five frames
    // would add ten captures.
    driver.runFrames(5);
    EXPECT_EQ(dc->frameIndex, 15) << "one capture per frame, not two";
}

TEST_F(Delayed, APictureNotDrawnAgainIsNotCopiedAgainAndShowsAsIfItWere) {
    // The big screen's camera draws every few frames; a copy per frame would only repeat
    // the picture. The shown picture must be the one a copy per frame would show.
    struct Case {
        int every;
        int bufferSize;
    };
    // The ring sizes go with the intervals: 16 copies taken every 7 frames reach back 112 frames,
    // well past the 30 that the delay spans, although 16 copies taken every frame would not.
    for (const Case c : {Case{1, 256}, Case{3, 256}, Case{12, 64}, Case{7, 16}}) {
        SCOPED_TRACE(testing::Message() << "drawn every " << c.every << " frames, ring of " << c.bufferSize);
        // A fresh world per case restarts the frame count at the same point and keeps earlier
        // rings out of the result. Only the display settings come from the fixture.
        engine::World w;
        engine::FrameDriver d{w};
        engine::GameObject* o = w.createObject("Leader Camera");
        auto* camera = o->addComponent<engine::Camera>();
        auto* delayed = o->addComponent<DelayedCamera>();
        auto* fake = w.createObject("Renderer")->addComponent<FakePicture>();
        delayed->display = &display;
        delayed->renderCamera = camera;
        delayed->bufferSize = c.bufferSize;
        fake->dc = delayed;
        fake->every = c.every;
        // Every frame's picture and game time, as a copy per frame would have kept them.
        std::vector<std::pair<int, float>> perFrame;
        // Index of the frame that a copy per frame would show. It only moves forward, past frames
        // older than the delay, and stops at the newest entry.
        size_t due = 0;
        int drawn = 0;
        for (int i = 0; i < 300; ++i) {
            const int f = int(w.time().frameCount());
            if (f % c.every == 0) ++drawn;
            d.runFrame();
            const float now = float(w.time().time());
            // The picture visible in frame f is the last one drawn: with an interval of 7, frame
            // 17 still shows picture 14.
            perFrame.emplace_back(f - f % c.every, now);
            while (due + 1 < perFrame.size() && perFrame[due].second < now - delayed->delay) ++due;
            const auto img = delayed->shownImage();
            ASSERT_TRUE(img && img->pixels().size() >= 2) << "frame " << f;
            const int shown = int(img->pixels()[0]) | int(img->pixels()[1]) << 8;
            ASSERT_EQ(shown, perFrame[due].first) << "frame " << f;
        }
        // For an interval of 7, the frames 0, 7, ... 294 give 43 copies in 300 frames.
        EXPECT_EQ(delayed->frameIndex, drawn) << "one copy per picture drawn";
    }
}
