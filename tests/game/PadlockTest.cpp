// The padlock badges of the setup screen's lockable buttons in the real scene: shown
// exactly while the game keeps a button locked, never for a transition's brief lock.
#include <gtest/gtest.h>

#include "game/menus/ButtonPadlock.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;

namespace {

const char* const LOCKABLE[] = {"Setup Screen/Event 60m", "Setup Screen/Event 200m", "Setup Screen/Event 400m",
                                "Setup Screen/New Racer Button", "Setup Screen/Start Button"};

engine::GameObject* padlockOf(const MenuScene& s, const std::string& button) {
    engine::Button* b = s.button(button);
    return b ? b->gameObject().findChild(ButtonPadlock::CHILD) : nullptr;
}

/// Every lockable button shows its padlock exactly when it is not interactable.
void expectPadlocksFollowTheLocks(const MenuScene& s) {
    for (const char* path : LOCKABLE) {
        SCOPED_TRACE(path);
        engine::Button* b = s.button(path);
        engine::GameObject* lock = padlockOf(s, path);
        ASSERT_TRUE(b && lock);
        EXPECT_EQ(lock->activeSelf(), !b->interactable);
    }
}

struct StoredState {
    const char* name;
    bool unlocked200, unlocked400, unlocked60;
    int slots;
    bool withRacer;
};

void PrintTo(const StoredState& c, std::ostream* os) { *os << c.name; }

class Padlocks : public ::testing::TestWithParam<StoredState> {};

}  // namespace

TEST_P(Padlocks, ShownExactlyOnTheLockedButtonsFromStartUp) {
    const StoredState& c = GetParam();
    auto store = engine::PrefStore::openTemporary();
    menutest::finishFirstRun(*store);
    store->setInt(UnlockManager::UNLOCKED_200M_KEY, c.unlocked200);
    store->setInt(UnlockManager::UNLOCKED_400M_KEY, c.unlocked400);
    store->setInt(UnlockManager::UNLOCKED_60M_KEY, c.unlocked60);
    store->setInt(UnlockManager::CHARACTER_SLOTS_KEY, c.slots);
    if (c.withRacer) menutest::storeRacer(*store, "Ann", {-1, 12.0f, -1, -1});
    MenuScene s(*store);
    s.toSetup();
    EXPECT_EQ(padlockOf(s, "Setup Screen/Event 200m")->activeSelf(), !c.unlocked200);
    EXPECT_EQ(padlockOf(s, "Setup Screen/Event 400m")->activeSelf(), !c.unlocked400);
    EXPECT_EQ(padlockOf(s, "Setup Screen/Event 60m")->activeSelf(), !c.unlocked60);
    EXPECT_EQ(padlockOf(s, "Setup Screen/New Racer Button")->activeSelf(), c.slots <= 0);
    EXPECT_EQ(padlockOf(s, "Setup Screen/Start Button")->activeSelf(), !c.withRacer);
    EXPECT_EQ(padlockOf(s, "Setup Screen/Event 100m"), nullptr) << "100m is never locked";
    expectPadlocksFollowTheLocks(s);
}

INSTANTIATE_TEST_SUITE_P(StoredStates, Padlocks,
                         ::testing::Values(StoredState{"NothingUnlockedNoRacer", false, false, false, 1, false},
                                           StoredState{"TwoHundredOpenNoSlot", true, false, false, 0, true},
                                           StoredState{"EverythingOpen", true, true, true, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PadlockChanges, FollowUnlocksSlotsAndRacersButNotTransitions) {
    auto store = engine::PrefStore::openTemporary();
    MenuScene s(*store);  // a first run: one free slot, no racer, three events locked
    s.toSetup();
    UnlockManager& um = *s.h.gc->unlockManager;
    expectPadlocksFollowTheLocks(s);

    // A transition locks every shown button for its fade; no padlock comes with that.
    s.h.gc->goSetupScreen();
    s.frames(2);
    ASSERT_FALSE(s.h.gc->allowInput);
    EXPECT_FALSE(s.button("Setup Screen/Event 100m")->interactable);
    EXPECT_FALSE(padlockOf(s, "Setup Screen/New Racer Button")->activeSelf());
    EXPECT_TRUE(padlockOf(s, "Setup Screen/Event 200m")->activeSelf());
    ASSERT_TRUE(s.until("Setup Screen"));
    expectPadlocksFollowTheLocks(s);

    // Unlocking drops the padlock at once; slots come and go with it.
    um.unlockEvent(RaceManager::RACE_EVENT_200M);
    EXPECT_FALSE(padlockOf(s, "Setup Screen/Event 200m")->activeSelf());
    um.fillCharacterSlot();
    EXPECT_TRUE(padlockOf(s, "Setup Screen/New Racer Button")->activeSelf());
    um.unlockCharacterSlot();
    EXPECT_FALSE(padlockOf(s, "Setup Screen/New Racer Button")->activeSelf());

    // A racer arriving in the list opens the start control and drops its padlock.
    std::string id = menutest::storeRacer(*store, "Late", {-1, -1, -1, -1});
    s.players().addButton(id, RaceManager::RACE_EVENT_100M, SelectionButtonScript::playerButtonColor);
    s.frames(1);
    expectPadlocksFollowTheLocks(s);
    EXPECT_FALSE(padlockOf(s, "Setup Screen/Start Button")->activeSelf());
}
