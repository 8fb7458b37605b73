// The settings window in the real scene: key rebinding with its five-second wait, the
// display mode stored at once, and what persists only through the save control.
#include <gtest/gtest.h>

#include <limits>

#include "engine/input/KeyCode.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Slider.h"
#include "game/camera/CameraController.h"
#include "game/menus/MusicManager.h"
#include "game/menus/SettingsManager.h"
#include "game/scene/UiFactory.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;

namespace {

// Works the settings window as a player would and compares the button texts, the manager's
// bindings, the copies held by the shell and the camera, and the stored values. start() builds a
// fresh scene on the same store and opens the window; calling it again within a test shows what
// survives a restart. A rebinding is a click, then a key, then two frames, because the key is seen
// in the first and bound in the second.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        menutest::finishFirstRun(*store);
        start();
    }
    // The new scene is complete before the old one is destroyed. Pointers into the old scene die
    // with it, so settings is fetched again here and tests must not keep their own across a call.
    void start() {
        scene = std::make_unique<MenuScene>(*store);
        scene->toSetup();
        ASSERT_TRUE(scene->click("Setup Screen/Settings Button"));
        settings = scene->h.gc->settingsManager;
    }
    // Reads the text the player sees, which can differ from the binding while a key is awaited.
    std::string label(const std::string& button) const {
        return scene->find("Settings Window/" + button + "/Text")->getComponent<engine::Text>()->text();
    }
    // For buttons known by pointer rather than by a path inside the window, such as the second one
    // a test adds.
    static std::string labelOf(engine::Button* b) {
        return b->gameObject().findChild("Text")->getComponent<engine::Text>()->text();
    }
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<MenuScene> scene;
    // Belongs to the scene and is valid only until the next start().
    SettingsManager* settings = nullptr;
};

}  // namespace

TEST_F(Settings, RebindingWithNoKeyForFiveSecondsKeepsThePreviousKey) {
    EXPECT_EQ(label("Controls Left Button"), "LeftArrow");
    ASSERT_TRUE(scene->click("Settings Window/Controls Left Button"));
    EXPECT_EQ(label("Controls Left Button"), SettingsManager::PRESS_KEY_TEXT);
    // Locked during the wait, so another click cannot begin a second one on the same button.
    EXPECT_FALSE(scene->button("Settings Window/Controls Left Button")->interactable);
    // The two steps stand on either side of the limit: at sixty frames a second, 290 frames are
    // about 4.83 s and 305 about 5.08 s.
    scene->frames(290);
    EXPECT_EQ(label("Controls Left Button"), SettingsManager::PRESS_KEY_TEXT) << "still waiting before 5 s";
    scene->frames(15);
    EXPECT_EQ(label("Controls Left Button"), "LeftArrow");
    EXPECT_EQ(settings->controlsLeft, engine::KeyCode::LEFT_ARROW);
    EXPECT_TRUE(scene->button("Settings Window/Controls Left Button")->interactable);
}

TEST_F(Settings, TwoKeysHeldBindTheLowerCodeOneFrameAfterTheyAreSeen) {
    // A second pair of rebinding buttons shows the same key; it stays locked afterwards.
    UiFactory ui(*scene->world);
    // Attached before the click, so that it is already there when the wait begins and the texts
    // change.
    settings->controlsButtonRight2 =
        ui.button("Second Right", scene->find("Setup Screen"), engine::Vec2(0.5f), engine::Vec2(0.0f),
                  engine::Vec2(100, 50), "RightArrow", nullptr);
    ASSERT_TRUE(scene->click("Settings Window/Controls Right Button"));
    EXPECT_EQ(labelOf(settings->controlsButtonRight2), SettingsManager::PRESS_KEY_TEXT);
    // A is queued first and Space second, so binding Space shows that the lower code decides and
    // not the order of arrival.
    scene->world->input().queueKey(engine::KeyCode::A, true);
    scene->world->input().queueKey(engine::KeyCode::SPACE, true);
    scene->frames(1);
    EXPECT_EQ(settings->controlsRight, engine::KeyCode::RIGHT_ARROW) << "taken a frame after it is seen";
    scene->frames(1);
    EXPECT_EQ(settings->controlsRight, engine::KeyCode::SPACE);
    EXPECT_EQ(scene->h.gc->controlsRight, engine::KeyCode::SPACE) << "the race loop reads the shell's copy";
    EXPECT_EQ(label("Controls Right Button"), "Space");
    EXPECT_EQ(labelOf(settings->controlsButtonRight2), "Space");
    EXPECT_TRUE(scene->button("Settings Window/Controls Right Button")->interactable);
    EXPECT_FALSE(settings->controlsButtonRight2->interactable);
}

TEST_F(Settings, RebindingStartedByReturnWaitsForTheNextKey) {
    // A keyboard player focuses the rebinding button and presses Return: Return is not the new key.
    auto* nav = scene->world->findObjectOfType<engine::FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->focus(scene->find("Settings Window/Controls Left Button")));
    // Sent through the router so that the focused button reacts to it; the other tests queue keys
    // directly because they start with a mouse click.
    scene->router.key(engine::KeyCode::RETURN, true);
    scene->frames(3);
    // Return has been held for three frames, longer than the two a key needs to be bound, and the
    // wait still goes on.
    EXPECT_EQ(label("Controls Left Button"), SettingsManager::PRESS_KEY_TEXT);
    scene->router.key(engine::KeyCode::RETURN, false);
    scene->frames(2);
    scene->router.key(engine::KeyCode::A, true);
    scene->frames(2);
    scene->router.key(engine::KeyCode::A, false);
    scene->frames(1);
    EXPECT_EQ(settings->controlsLeft, engine::KeyCode::A);
    EXPECT_EQ(label("Controls Left Button"), "A");
}

TEST_F(Settings, TheSameKeyMayDriveBothLegs) {
    ASSERT_TRUE(scene->click("Settings Window/Controls Left Button"));
    scene->world->input().queueKey(engine::KeyCode::RIGHT_ARROW, true);
    // One frame to see the key and one to bind it. The right leg already has this key, and neither
    // binding displaces the other.
    scene->frames(2);
    EXPECT_EQ(settings->controlsLeft, engine::KeyCode::RIGHT_ARROW);
    EXPECT_EQ(settings->controlsRight, engine::KeyCode::RIGHT_ARROW);
}

TEST_F(Settings, DisplayModeIsStoredAtOnce) {
    engine::Dropdown* dd = settings->displayDropdown;
    ASSERT_EQ(dd->selectedText(), "Full screen");
    // Setting the value is enough to store and apply the mode; the save control is not touched in
    // this test.
    dd->setValue(dd->findOption("Windowed"));
    EXPECT_EQ(store->getString("Display Mode"), "Windowed");
    EXPECT_FALSE(scene->h.camera->display.fullScreen);
    EXPECT_EQ(scene->h.camera->display.width, 1280);
    dd->setValue(dd->findOption("Full screen"));
    EXPECT_EQ(store->getString("Display Mode"), "Full screen");
    EXPECT_TRUE(scene->h.camera->display.fullScreen);
}

TEST_F(Settings, AStoredModeThatMatchesNoOptionShowsNone) {
    store->setString("Display Mode", "Borderless");
    // SetUp has already built a scene with the old value, so another is needed to read the new
    // one.
    start();
    EXPECT_EQ(settings->displayDropdown->captionText->text(), "");
}

TEST_F(Settings, BindingsAndCameraDistancePersistOnlyWhenSaved) {
    // Goes through the settings member on each call, so it works on whichever scene start() built
    // last.
    auto rebindLeftToA = [this] {
        ASSERT_TRUE(scene->click("Settings Window/Controls Left Button"));
        // A tap includes the release, so A is not left held when the slider is moved.
        scene->world->input().queueKeyTap(engine::KeyCode::A);
        scene->frames(2);
        settings->cameraSlider->setValue(0.8f);
        ASSERT_EQ(settings->controlsLeft, engine::KeyCode::A);
        ASSERT_FLOAT_EQ(settings->cameraDistance, 0.8f);
    };
    rebindLeftToA();
    EXPECT_FLOAT_EQ(scene->h.camera->cameraDistance, 0.8f) << "applied at once";
    start();  // closed without saving: the next start has the stored settings
    EXPECT_EQ(settings->controlsLeft, engine::KeyCode::LEFT_ARROW);
    EXPECT_EQ(label("Controls Left Button"), "LeftArrow");
    EXPECT_FLOAT_EQ(settings->cameraSlider->value(), 0.5f);

    rebindLeftToA();
    ASSERT_TRUE(scene->click("Settings Window/Save Button"));
    // The binding is stored as the key code's number.
    EXPECT_EQ(store->getInt("Controls Left"), engine::KeyCode::A);
    EXPECT_FLOAT_EQ(store->getFloat("Camera Distance"), 0.8f);
    start();
    EXPECT_EQ(settings->controlsLeft, engine::KeyCode::A);
    // The restart must also hand the stored key to the shell, whose copy the race loop reads.
    EXPECT_EQ(scene->h.gc->controlsLeft, engine::KeyCode::A);
    EXPECT_EQ(label("Controls Left Button"), "A");
    EXPECT_FLOAT_EQ(settings->cameraSlider->value(), 0.8f);
    ASSERT_TRUE(scene->click("Settings Window/Close Button"));
    EXPECT_EQ(scene->find("Settings Window"), nullptr);
}

// Does without the fixture, whose SetUp would build a scene before the bad numbers are stored.
TEST(StoredSettings, NumbersThatAreNotFiniteFallBackToTheFirstRunValues) {
    auto store = engine::PrefStore::openTemporary();
    ASSERT_TRUE(store);
    // Marks the first run as done, so start-up meets the stored numbers below instead of a store
    // that was never set up.
    store->setInt("hasInitialSetup", 1);
    store->setFloat("Audio Volume", std::numeric_limits<float>::quiet_NaN());
    store->setFloat("Camera Distance", std::numeric_limits<float>::infinity());
    MenuScene s(*store);
    EXPECT_EQ(s.h.gc->cameraController->cameraDistance, 0.5f);
    // NaN equals nothing, itself included, so this comparison can hold only if the stored value
    // was replaced.
    EXPECT_EQ(s.h.gc->musicManager->volume, 0.04f);
}
