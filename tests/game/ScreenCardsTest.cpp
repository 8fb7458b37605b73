// Cards over the screens (tips, the unlock card, dialogs): they take the input of the
// controls behind them while shown and close with their screen.
#include <gtest/gtest.h>

#include "MenuScene.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/FocusNavigator.h"
#include "game/menus/SettingsManager.h"
#include "game/menus/UnlockManager.h"
#include "game/race/CountdownController.h"
#include "game/race/TipsManager.h"
#include "game/shell/ScreenCards.h"

using menutest::MenuScene;

namespace {

class ScreenCards : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        menutest::finishFirstRun(*store);
        menutest::storeRacer(*store, "Mia", {-1, -1, -1, -1});
    }
    std::unique_ptr<engine::PrefStore> store;
};

}  // namespace

TEST_F(ScreenCards, TheLeaderboardTipStaysOnItsScreenAndTakesItsPresses) {
    store->setInt("hasFirstRace", 1);  // no first-race tip of its own at the countdown
    MenuScene s(*store);
    s.toSetup();
    ASSERT_TRUE(s.click("Setup Screen/Leaderboard Button"));
    ASSERT_TRUE(s.until("Leaderboard Screen"));
    ASSERT_TRUE(s.h.tips->isShowing) << "the first visit shows the ghost-download tip";
    // The card's backdrop takes the press meant for the screen's back button.
    EXPECT_FALSE(s.click("Leaderboard Screen/Back Button"));
    EXPECT_EQ(s.h.gc->currentScreen, "Leaderboard Screen");
    EXPECT_NE(engine::UiSystem::of(*s.world).pressBlocker(*s.find("Leaderboard Screen/Back Button")).find("Backdrop"),
              std::string::npos);

    // Leaving the screen any other way closes the tip, so the next countdown does not wait on it.
    s.h.gc->goSetupScreen();
    ASSERT_TRUE(s.until("Setup Screen"));
    EXPECT_FALSE(s.h.tips->isShowing);
    EXPECT_EQ(s.find("Tips Window"), nullptr);
    EXPECT_EQ(s.find("Tips Window Backdrop"), nullptr) << "the backdrop goes with its card";
    ASSERT_TRUE(s.click("Setup Screen/Start Button"));
    ASSERT_TRUE(s.until("Countdown Screen", 240));
    EXPECT_TRUE(s.driver.runUntil([&] { return s.h.countdown->state == game::CountdownController::SET; }, 600))
        << "the countdown reaches 'set' with no tip to close";
}

TEST_F(ScreenCards, EachCardClosesWithItsScreenAndEscapeClosesTheShownOne) {
    MenuScene s(*store);
    s.toSetup();
    game::UnlockManager* unlocks = s.h.gc->unlockManager;
    // The unlock card belongs to the race and its sheet; the settings window to the setup screen.
    unlocks->show();
    s.frames(1);
    ASSERT_NE(s.find("Unlock Window"), nullptr);
    s.h.gc->goLeaderboardScreen();
    ASSERT_TRUE(s.until("Leaderboard Screen"));
    EXPECT_EQ(s.find("Unlock Window"), nullptr) << "it does not follow the player off its screen";
    s.h.tips->hide();
    s.toSetup();

    ASSERT_TRUE(s.click("Setup Screen/Settings Button"));
    ASSERT_NE(s.find("Settings Window"), nullptr);
    // Escape takes the card's close before anything of the screen behind it.
    s.world->input().queueKeyTap(engine::KeyCode::ESCAPE);
    s.frames(2);
    EXPECT_EQ(s.find("Settings Window"), nullptr);
    EXPECT_EQ(s.h.gc->currentScreen, "Setup Screen");
}

TEST_F(ScreenCards, TheFocusReachesOnlyTheShownCard) {
    MenuScene s(*store);
    s.toSetup();
    auto* nav = s.world->findObjectOfType<engine::FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    const size_t onScreen = nav->reachable().size();
    EXPECT_GT(onScreen, 10u) << "tabs, lists, counters, start, settings";
    ASSERT_TRUE(s.click("Setup Screen/Settings Button"));
    s.frames(1);
    std::vector<engine::GameObject*> reach = nav->reachable();
    ASSERT_FALSE(reach.empty());
    for (engine::GameObject* o : reach)
        EXPECT_TRUE(o->isChildOf(*s.find("Settings Window"))) << o->path();
}
