// The shell's screen table against the real scene: a transition to a screen's name shows
// that screen (with the race overlay for the countdown and race screens) and hides every
// other, flags and objects alike.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;
using Screen = GlobalController::Screen;

namespace {

struct Case {
    const char* name;
    std::set<Screen> shown;  ///< besides the empty screen, which start-up showed and nothing hides
};

const Case CASES[] = {
    {"Start Screen", {Screen::START}},
    {"Setup Screen", {Screen::SETUP}},
    {"Leaderboard Screen", {Screen::LEADERBOARD}},
    {"Character Creator Screen", {Screen::CHARACTER_CREATOR}},
    {"Countdown Screen", {Screen::COUNTDOWN, Screen::RACE_UI}},
    {"Race Screen", {Screen::RACE, Screen::RACE_UI}},
    {"Finish Screen", {Screen::FINISH}},
    {"Empty Screen", {}},
    {"Race UI", {}},    // the overlay is named by no transition
    {"Nowhere", {}},
};

}  // namespace

TEST(ScreenTable, EachTransitionShowsItsOwnScreensAndHidesTheRest) {
    auto prefs = engine::PrefStore::openTemporary();
    MenuScene scene(*prefs);
    GlobalController& gc = *scene.h.gc;
    for (size_t i = 0; i < GlobalController::SCREEN_COUNT; ++i)
        ASSERT_NE(gc.screenObject(Screen(i)), nullptr) << "the scene builds screen " << i;

    // Every screen after every other: what a transition hides does not depend on where it came from.
    for (const Case& from : CASES)
        for (const Case& to : CASES) {
            gc.startSequence(gc.screenTransition(from.name, true));
            gc.startSequence(gc.screenTransition(to.name, true));
            EXPECT_EQ(gc.currentScreen, to.name);
            for (size_t i = 0; i < GlobalController::SCREEN_COUNT; ++i) {
                const Screen s = Screen(i);
                const bool expected = s == Screen::EMPTY || to.shown.count(s) != 0;
                EXPECT_EQ(gc.screenShown(s), expected) << from.name << " -> " << to.name << ", screen " << i;
                EXPECT_EQ(gc.screenObject(s)->activeSelf(), expected)
                    << from.name << " -> " << to.name << ", screen " << i;
            }
        }
}

TEST(ScreenTable, ATransitionsNameIsItsScreenObjects) {
    auto prefs = engine::PrefStore::openTemporary();
    MenuScene scene(*prefs);
    for (const Case& c : CASES) {
        const std::optional<Screen> s = GlobalController::screenNamed(c.name);
        if (c.shown.empty() && std::string(c.name) != "Empty Screen") {
            EXPECT_FALSE(s.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(s.has_value()) << c.name;
        EXPECT_EQ(scene.h.gc->screenObject(*s)->name(), c.name);
    }
    EXPECT_EQ(scene.h.gc->RaceUI, scene.h.gc->screenObject(Screen::RACE_UI));
}
