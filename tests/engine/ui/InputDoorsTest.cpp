// The routing every device goes through (InputRouter) and the focus that keys and a
// controller move (FocusNavigator), against real hit tests and frames.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VirtualButton.h"

using namespace engine;

namespace {

class InputDoors : public UiFixture {
protected:
    InputRouter router{world};

    void SetUp() override {
        UiFixture::SetUp();
        driver.setBeforeFrame([this](uint64_t) { router.beforeFrame(); });
    }
    Vec2 centre(GameObject* o) { return ui().pointerCenterOf(*o); }
    void frames(int n) { driver.runFrames(n); }
    void tapKey(int code) {
        router.key(code, true);
        frames(1);
        router.key(code, false);
        frames(1);
    }
    void tapPad(const std::string& name) {
        router.padButton(name, true);
        frames(1);
        router.padButton(name, false);
        frames(1);
    }
    GameObject* runButton(const char* name, UiRect r) {
        GameObject* o = element(name, root, r);
        o->addComponent<VirtualButton>()->buttonName = name;
        return o;
    }
};

}  // namespace

TEST_F(InputDoors, FingersHoldTheRunButtonTheyLandOnAndOthersDriveThePointer) {
    GameObject* l = runButton("L", {0, 0, 300, 300});
    GameObject* r = runButton("R", {1620, 0, 300, 300});
    Button* menu = button("Menu", root, {800, 800, 300, 200});
    router.fingerDown(1, centre(l));
    router.fingerDown(2, centre(r));
    frames(1);
    EXPECT_TRUE(world.input().getButton("L"));
    EXPECT_TRUE(world.input().getButton("R"));
    router.fingerUp(1, centre(l));
    frames(1);
    EXPECT_FALSE(world.input().getButton("L"));
    EXPECT_TRUE(world.input().getButton("R")) << "each finger holds its own button";
    // A finger elsewhere is the pointer: it clicks what it lands and lifts on.
    router.fingerDown(3, centre(&menu->gameObject()));
    frames(1);
    router.fingerUp(3, centre(&menu->gameObject()));
    frames(1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"enter Menu", "click Menu"}));
    router.fingerUp(2, centre(r));
    frames(1);
    EXPECT_FALSE(world.input().getButton("R"));

    // A card over the run button takes the finger: the leg stays down.
    GameObject* card = element("Card", root, {0, 0, 1920, 1080});
    router.fingerDown(4, centre(l));
    frames(2);
    EXPECT_FALSE(world.input().getButton("L")) << "covered by " << card->name();
    router.fingerUp(4, centre(l));
    // Faded to nothing, the same panel lets the finger through.
    card->addComponent<CanvasGroup>()->alpha = 0.0f;
    router.fingerDown(5, centre(l));
    frames(1);
    EXPECT_TRUE(world.input().getButton("L"));
}

TEST_F(InputDoors, KeysShouldersTriggersAndTheStickHoldWhatTheyShould) {
    // Control keys hold the run buttons; other keys only queue.
    router.key(KeyCode::LEFT_ARROW, true);
    frames(1);
    EXPECT_TRUE(world.input().getButton("L"));
    EXPECT_TRUE(world.input().getKey(KeyCode::LEFT_ARROW));
    router.key(KeyCode::LEFT_ARROW, false);
    frames(1);
    EXPECT_FALSE(world.input().getButton("L"));

    // A shoulder and a trigger together: the leg is held until both let go.
    router.padButton("rightshoulder", true);
    router.padAxis("righttrigger", 1.0f);
    frames(1);
    EXPECT_TRUE(world.input().getButton("R"));
    EXPECT_TRUE(world.input().getPadButtonDown("rightshoulder"));
    router.padButton("rightshoulder", false);
    frames(1);
    EXPECT_TRUE(world.input().getButton("R")) << "the trigger still holds it";
    router.padAxis("righttrigger", 0.2f);
    frames(1);
    EXPECT_FALSE(world.input().getButton("R"));

    // A press and release between two frames still counts as a press.
    router.padButton("a", true);
    router.padButton("a", false);
    frames(1);
    EXPECT_TRUE(world.input().getPadButtonDown("a"));
    EXPECT_FALSE(world.input().getPadButton("a"));
    frames(1);
    EXPECT_FALSE(world.input().getPadButtonDown("a"));

    // The stick past half-way holds a D-pad direction, once.
    router.padAxis("lefty", 0.9f);
    frames(1);
    EXPECT_TRUE(world.input().getPadButtonDown("dpdown"));
    router.padAxis("lefty", 0.95f);
    frames(1);
    EXPECT_FALSE(world.input().getPadButtonDown("dpdown"));
    EXPECT_TRUE(world.input().getPadButton("dpdown"));
    router.padAxis("lefty", 0.1f);
    frames(1);
    EXPECT_FALSE(world.input().getPadButton("dpdown"));
    router.padAxis("leftx", -0.8f);
    frames(1);
    EXPECT_TRUE(world.input().getPadButtonDown("dpleft"));
}

TEST_F(InputDoors, TheFocusWalksTheReachableControlsAndPresses) {
    // Two rows: A B on top, C below; D under a card and E locked are out of reach.
    button("A", root, {100, 800, 200, 100});
    button("B", root, {600, 800, 200, 100});
    button("C", root, {350, 400, 200, 100});
    button("D", root, {1400, 100, 200, 100});
    button("E", root, {1400, 800, 200, 100})->interactable = false;
    element("Card", root, {1300, 0, 500, 300});
    auto* nav = root->addComponent<FocusNavigator>();
    nav->backNames = {"C"};
    std::vector<std::string> names;
    for (GameObject* o : nav->reachable()) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"})) << "reading order, top row first";

    tapKey(KeyCode::TAB);
    ASSERT_TRUE(nav->showing());
    EXPECT_EQ(nav->focused()->name(), "A");
    tapKey(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(nav->focused()->name(), "B");
    tapKey(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(nav->focused()->name(), "B") << "nothing further right";
    tapPad("dpdown");
    EXPECT_EQ(nav->focused()->name(), "C");
    tapKey(KeyCode::TAB);
    EXPECT_EQ(nav->focused()->name(), "A") << "Tab wraps";
    takeLog();
    tapKey(KeyCode::RETURN);
    tapPad("a");
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"click A", "click A"}));
    tapKey(KeyCode::ESCAPE);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"click C"})) << "Escape presses the way back";

    // A pointer press hides the focus; the next key only shows it again.
    clickAtCanvas(Vec2(10, 10));
    EXPECT_FALSE(nav->showing());
    takeLog();
    tapKey(KeyCode::RETURN);
    EXPECT_TRUE(nav->showing());
    EXPECT_TRUE(takeLog().empty());

    // Switched off (a race using the keys), nothing acts.
    nav->activeWhen = [] { return false; };
    tapKey(KeyCode::RETURN);
    tapKey(KeyCode::ESCAPE);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(InputDoors, ATextFieldTakesTheKeysWhileItTypesAndASliderTheArrows) {
    GameObject* fieldObj = element("Field", root, {100, 800, 600, 100});
    auto* field = fieldObj->addComponent<InputField>();
    button("Go", root, {100, 500, 200, 100});
    GameObject* sliderObj = element("Slider", root, {100, 200, 600, 60});
    auto* slider = sliderObj->addComponent<Slider>();
    slider->setRange(0.0f, 1.0f);
    slider->setValue(0.5f);
    auto* nav = root->addComponent<FocusNavigator>();

    tapKey(KeyCode::TAB);
    ASSERT_EQ(nav->focused(), fieldObj);
    tapKey(KeyCode::RETURN);
    ASSERT_TRUE(field->isFocused());
    // Space and Return belong to the field while it types: Space types, Return ends the edit.
    tapKey(KeyCode::SPACE);
    router.text("林 飞");
    frames(1);
    tapKey(KeyCode::DOWN_ARROW);
    EXPECT_EQ(nav->focused(), fieldObj) << "arrows do not leave a typing field";
    tapKey(KeyCode::RETURN);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "林 飞");
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(nav->focused()->name(), "Field");
    tapKey(KeyCode::DOWN_ARROW);
    EXPECT_EQ(nav->focused()->name(), "Go");
    tapKey(KeyCode::DOWN_ARROW);
    ASSERT_EQ(nav->focused(), sliderObj);
    tapKey(KeyCode::RIGHT_ARROW);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
    tapPad("dpleft");
    tapPad("dpleft");
    EXPECT_NEAR(slider->value(), 0.4f, 1e-5f);
}
