// The stage the menus and the start show: the start views, the starter's calls, the sheet's face.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/RectLayout.h"
#include "game/camera/CameraController.h"
#include "game/menus/SetupManager.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/scene/ScriptRunner.h"
#include "tests/integration/FirstRaceScript.h"
#include "MenuScene.h"

using engine::Vec2;
using engine::Vec3;
using namespace game;

namespace {

// Every projection and pixel limit below uses this picture size, so the fractions are real
// distances: 15% of the width is 288 and an eighth of the height is 135.
const Vec2 VIEW(1920.0f, 1080.0f);

// Where a world point shows on the main camera's picture; z <= 0 behind it.
Vec3 onScreen(menutest::MenuScene& s, const Vec3& p) {
    return s.h.camera->camera->worldToScreenPoint(p, VIEW);
}

// The depth test matters because a point behind the camera can still project to an x and y inside
// the picture. Points exactly on an edge count as visible.
bool inView(const Vec3& q) { return q.z > 0.0f && q.x >= 0.0f && q.x <= VIEW.x && q.y >= 0.0f && q.y <= VIEW.y; }

}  // namespace

TEST(Stage, TheWelcomeViewShowsTheStartFromItsFirstFrame) {
    auto store = engine::PrefStore::openTemporary();
    // The scene is built on the store by reference, so the store is declared first and is
    // destroyed last. No frames are run before the checks, which is what makes this a test of the
    // starting view.
    menutest::MenuScene s(*store);
    // The start line of the 100m in every lane is in the picture straight away: the slow
    // welcome camera does not drift in from somewhere else.
    for (engine::GameObject* line : s.h.rm->startingLines_100m) {
        SCOPED_TRACE(line->name());
        const Vec3 q = onScreen(s, line->transform().position());
        EXPECT_TRUE(inView(q)) << q.x << ", " << q.y << ", " << q.z;
    }
    EXPECT_EQ(s.h.camera->mode, CameraController::STATIONARY_SLOW);
}

TEST(Stage, EachStartViewFramesTheSetupPreviewRacerWhole) {
    auto store = engine::PrefStore::openTemporary();
    menutest::finishFirstRun(*store);
    // Both helpers write to the store before the scene is built on it, so the scene finds the
    // racer from the start.
    menutest::storeRacer(*store, "Ada", {7.1f, 11.0f, 23.0f, 52.0f});
    menutest::MenuScene s(*store);
    s.toSetup();
    SetupManager& setup = *s.h.gc->setupManager;
    // This pointer is kept for the whole loop, so the test also relies on the preview staying the
    // same object when the event changes.
    engine::GameObject* preview = setup.previewRacer;
    ASSERT_NE(preview, nullptr);
    auto* att = preview->getComponent<PlayerAttributes>();
    // Stepping an int from the 60M constant to the 400M one covers the events between them only
    // while their values stay consecutive.
    for (int e = RaceManager::RACE_EVENT_60M; e <= RaceManager::RACE_EVENT_400M; ++e) {
        SCOPED_TRACE(e);
        setup.setSelectedRaceEvent(e);
        s.frames(240);  // the view settles
        ASSERT_TRUE(preview->activeInHierarchy());
        // The point is 0.3 above the head's transform, so the picture must leave room over the
        // head as well.
        const Vec3 head = onScreen(s, att->head->transform().position() + Vec3(0.0f, 0.3f, 0.0f));
        const Vec3 feet = onScreen(s, att->footRight->transform().position());
        EXPECT_TRUE(inView(head)) << head.x << ", " << head.y;
        EXPECT_TRUE(inView(feet)) << feet.x << ", " << feet.y;
        // Standing in the middle of the picture, big enough to see the clothes.
        EXPECT_NEAR(head.x, VIEW.x * 0.5f, VIEW.x * 0.15f);
        // Screen y grows downwards, so feet minus head is the racer's height on screen, which must
        // exceed 135 of the 1080 pixels.
        EXPECT_GT(feet.y - head.y, VIEW.y / 8.0f);
        // Standing on the track, upright: the head is above the feet on screen.
        EXPECT_LT(head.y, feet.y);
    }
}

TEST(Stage, TheStartersCallsAreLargeAndCentredInTheirBox) {
    auto store = engine::PrefStore::openTemporary();
    menutest::MenuScene s(*store);
    CountdownController& c = *s.h.countdown;
    c.startCountdown();
    s.frames(60);
    ASSERT_EQ(c.state, CountdownController::MARKS);
    const engine::FontMetrics& m = engine::UiSystem::of(*s.world).fontMetrics();
    struct Call {
        int state;
        float size;
    };
    // The order of the cases matters: both run on one countdown, which is already at MARKS and
    // then moves on to SET. The expected sizes are 42 * 2.5 = 105 and 60 * 2.5 = 150.
    for (Call call : {Call{CountdownController::MARKS, 42.0f * 2.5f}, Call{CountdownController::SET, 60.0f * 2.5f}}) {
        SCOPED_TRACE(call.state);
        if (call.state == CountdownController::SET) {
            if (s.h.tips->isShowing) s.h.tips->hide();
            // The wait ends as soon as the state is reached; the limit of 400 turns a stuck
            // countdown into a failure instead of an endless run.
            ASSERT_TRUE(s.driver.runUntil([&] { return c.state == call.state; }, 400));
        }
        engine::Text& t = *c.countdownText1;
        EXPECT_FLOAT_EQ(t.fontSize, call.size);
        // Measured from the text's own runs and current size, so the fit is checked for the words
        // actually on show.
        const Vec2 size = m.measure(t.runs(), t.fontSize);
        const engine::UiRect box = engine::RectLayout::rectOf(t.gameObject());
        EXPECT_LE(size.x, box.width) << "the call fits its box";
        EXPECT_LE(size.y, box.height);
        // The threshold is 97.2 pixels, while the box sets the upper limit, so the call can be
        // neither tiny nor overflowing.
        EXPECT_GT(size.y, VIEW.y * 0.09f) << "large on the screen";
        EXPECT_NEAR(box.center().x, VIEW.x * 0.5f, 1.0f) << "centred";
        EXPECT_EQ(t.alignment, engine::Text::Alignment::MiddleCenter);
    }
}

TEST(Stage, BackFromARaceTheSetupViewFramesTheStartAgain) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, 4, out);
    // The added 180 frames give the camera time to settle after the return to setup. A non-zero
    // result stops the test and prints what the runner wrote to the stream.
    ASSERT_EQ(runner.runScript(std::string(testscripts::FIRST_RACE_TO_SETUP) + "frames 180\n"),
              0)
        << out.str();
    // The handles are a reference obtained from the runner, so the runner has to stay alive
    // through the checks below.
    const TrackScene::Handles& h = runner.handles();
    EXPECT_EQ(h.camera->referenceObject, h.camera->trackReferenceObject_start_100m) << "not the finish any more";
    engine::GameObject* preview = h.gc->setupManager->previewRacer;
    ASSERT_TRUE(preview && preview->activeInHierarchy());
    auto* att = preview->getComponent<PlayerAttributes>();
    // Head and feet are both projected, since one of them alone could be in view while the racer
    // is cut off.
    for (const Vec3& p : {att->head->transform().position(), att->footRight->transform().position()}) {
        const Vec3 q = h.camera->camera->worldToScreenPoint(p, VIEW);
        EXPECT_TRUE(inView(q)) << q.x << ", " << q.y;
    }
}
