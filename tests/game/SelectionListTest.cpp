// The racer selection lists on the real setup screen: one player selection with its
// preview, ghosts capping the bots, event changes, ordering and the delete dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/menus/DeleteDialogController.h"
#include "game/menus/SetupManager.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;
using menutest::storeRacer;

namespace {

// Drives the player and ghost lists through clicks and direct toggles, and checks the effect on
// the rows, the preview, the bot counter and the stored id lists. The fixture opens a temporary
// store with its first run finished; start() then builds a scene on it, so racers meant to be
// listed from the beginning are stored first. Rows are looked up by the id storeRacer returns.
// Within a test the steps build on each other, since the selection left by one step is the
// starting point of the next.
constexpr const char* PLAYABLE = RacerRecord::PLAYABLE_RACER_IDS;
constexpr const char* SAVED = RacerRecord::SAVED_RACER_IDS;

class SelectionLists : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        menutest::finishFirstRun(*store);
    }
    // Kept out of SetUp so that a test can fill the store before the scene is built on it.
    void start() {
        scene = std::make_unique<MenuScene>(*store);
        scene->toSetup();
    }
    // Gives null when the list has no row for the id. Tests that use the result directly rely on
    // the row being there.
    SelectionButtonScript* button(SelectionListScript& l, const std::string& id) {
        engine::GameObject* o = l.getButton(id);
        return o ? o->getComponent<SelectionButtonScript>() : nullptr;
    }
    // The id must be listed, because its row is used without a null check. True means the control
    // took the click, not that something was deleted: the last racer's control also gives true.
    bool clickDelete(SelectionListScript& l, const std::string& id) {
        return scene->clickObject(l.getButton(id)->findChild("Delete Button"));
    }
    // Asks the store, not the rows on screen, so it tells which racers the next start will find.
    bool listed(const char* key, const std::string& id) {
        std::vector<std::string> ids = RacerRecord::readIdList(*store, key);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    std::unique_ptr<engine::PrefStore> store;
    // Declared after the store, so it is destroyed first and the store outlives the scene built on
    // it.
    std::unique_ptr<MenuScene> scene;
};

}  // namespace

TEST_F(SelectionLists, PlayerListMovesItsOneSelectionAndLoadsThePreview) {
    std::string a = storeRacer(*store, "Ann", {-1, 11.0f, -1, -1}, {PLAYABLE}, 3);
    std::string b = storeRacer(*store, "Bo", {-1, 10.5f, -1, -1}, {PLAYABLE}, 5);
    start();
    SelectionListScript& players = scene->players();
    // Entering the screen with nothing selected selects the first racer: the faster Bo.
    ASSERT_EQ(MenuScene::names(players), (std::vector<std::string>{"Bo", "Ann"}));
    EXPECT_TRUE(button(players, b)->selected);
    // The same object serves each selection: its mesh number goes from Bo's 5 to Ann's 3 through
    // this one pointer.
    engine::GameObject* preview = players.previewRacer;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->activeInHierarchy());
    EXPECT_EQ(preview->getComponent<PlayerAttributes>()->topMeshNumber, 5);

    ASSERT_TRUE(scene->clickObject(players.getButton(a)));
    EXPECT_TRUE(button(players, a)->selected);
    EXPECT_FALSE(button(players, b)->selected);
    // Choosing Ann dropped Bo in the same click, so the count stays at 1 instead of growing to 2.
    EXPECT_EQ(players.numSelected, 1);
    EXPECT_EQ(players.selectedButtonIDs, (std::vector<std::string>{a}));
    EXPECT_EQ(preview->getComponent<PlayerAttributes>()->topMeshNumber, 3);
    // Selection shows as a stronger colour; deselection returns the list's colour.
    engine::Vec3 hsv = players.getButton(a)->getComponent<engine::Image>()->color.toHSV();
    // The y of an HSV colour is its saturation, so a selected row has three times the saturation
    // of the list's colour.
    EXPECT_NEAR(hsv.y, SelectionButtonScript::playerButtonColor.toHSV().y * 3.0f, 1e-4f);

    // A second click on the chosen row turns it off. The list then stays without a selection; the
    // automatic choice belongs to entering the screen.
    ASSERT_TRUE(scene->clickObject(players.getButton(a)));
    EXPECT_EQ(players.numSelected, 0);
    EXPECT_FALSE(preview->activeSelf()) << "nothing selected: no preview";
    engine::Color back = players.getButton(a)->getComponent<engine::Image>()->color;
    EXPECT_NEAR(back.r, SelectionButtonScript::playerButtonColor.r, 1e-4f);
    EXPECT_NEAR(back.g, SelectionButtonScript::playerButtonColor.g, 1e-4f);
    EXPECT_NEAR(back.b, SelectionButtonScript::playerButtonColor.b, 1e-4f);
}

TEST_F(SelectionLists, GhostsCapTheBotsAndNeverExceedSeven) {
    std::vector<std::string> ids;
    // The 100m times run from 10 to 17 seconds in id order, which makes ids[7] the slowest and
    // puts its row at the bottom.
    for (int i = 0; i < 8; ++i)
        ids.push_back(storeRacer(*store, "Ghost" + std::string(1, char('A' + i)), {-1, 10.0f + i, -1, -1}, {SAVED}));
    start();
    SelectionListScript& ghosts = scene->ghosts();
    SetupManager& setup = *scene->h.gc->setupManager;
    ASSERT_EQ(ghosts.buttons().size(), 8u);
    ASSERT_EQ(setup.botCount, 7);
    // Each chosen ghost takes one of seven lanes: five ghosts leave a maximum of 7 - 5 = 2, and
    // the count is pulled down from 7 to it.
    for (int i = 0; i < 5; ++i) button(ghosts, ids[size_t(i)])->toggle();
    EXPECT_EQ(setup.botCount_max, 2);
    EXPECT_EQ(setup.botCount, 2);
    button(ghosts, ids[4])->toggle();
    EXPECT_EQ(setup.botCount_max, 3);
    EXPECT_EQ(setup.botCount, 2) << "deselecting never raises the count";
    // Starts at 4 because that ghost was just deselected: four are chosen here, and adding 4, 5
    // and 6 makes seven.
    for (int i = 4; i < 7; ++i) button(ghosts, ids[size_t(i)])->toggle();
    EXPECT_EQ(ghosts.numSelected, 7);
    EXPECT_EQ(setup.botCount_max, 0);
    EXPECT_EQ(setup.botCount, 0);
    // An eighth ghost has no lane: the click is ignored. Its row is the one the panel
    // holds no room for: the list scrolls to it first.
    scene->wheel("Setup Screen/Ghost List", -1.0f);
    // The click itself succeeds; it is the selection that is refused, so the checks look at the
    // row and the counts.
    ASSERT_TRUE(scene->clickObject(ghosts.getButton(ids[7])));
    EXPECT_FALSE(button(ghosts, ids[7])->selected);
    EXPECT_EQ(ghosts.numSelected, 7);
    EXPECT_EQ(ghosts.selectedButtonIDs.size(), 7u);
    // Making room lets it in.
    button(ghosts, ids[0])->toggle();
    // Works only after ids[0] has been dropped: the number goes from 7 to 6 and back to 7.
    button(ghosts, ids[7])->toggle();
    EXPECT_TRUE(button(ghosts, ids[7])->selected);
    EXPECT_EQ(ghosts.numSelected, 7);
}

TEST_F(SelectionLists, ChangingTheEventRetimesPlayersInPlaceAndRebuildsTheGhosts) {
    // The 400m tab is clicked below, so its unlock is stored before the scene exists.
    store->setInt("unlocked_event_400m", 1);
    storeRacer(*store, "Ann", {-1, 11.0f, -1, 47.5f}, {PLAYABLE, SAVED});
    storeRacer(*store, "Bo", {-1, 10.5f, -1, 52.25f}, {PLAYABLE, SAVED});
    storeRacer(*store, "Cy", {-1, -1, -1, 45.0f}, {PLAYABLE});
    start();
    // Rows are ordered by the 100m time, the second of the four. Cy has -1 there, meaning no time,
    // and so leads with "--".
    ASSERT_EQ(MenuScene::names(scene->players()), (std::vector<std::string>{"Cy", "Bo", "Ann"}));
    EXPECT_EQ(MenuScene::times(scene->players()), (std::vector<std::string>{"--", "10.500", "11.000"}));
    for (SelectionButtonScript* b : scene->ghosts().buttons()) b->toggle();
    SetupManager& setup = *scene->h.gc->setupManager;
    ASSERT_EQ(setup.botCount, 5);

    ASSERT_TRUE(scene->click("Setup Screen/Event 400m"));
    EXPECT_EQ(MenuScene::names(scene->players()), (std::vector<std::string>{"Cy", "Bo", "Ann"}));
    // Only the texts change. By 400m time Ann's 47.5 would stand above Bo's 52.25, yet the 100m
    // order is kept.
    EXPECT_EQ(MenuScene::times(scene->players()), (std::vector<std::string>{"45.000", "52.250", "47.500"}));
    // The stored ghosts are listed again for the new event, none of them chosen.
    std::vector<std::string> ghostNames = MenuScene::names(scene->ghosts());
    // Sorted by name because this test checks which ghosts are listed, not in what order.
    std::sort(ghostNames.begin(), ghostNames.end());
    EXPECT_EQ(ghostNames, (std::vector<std::string>{"Ann", "Bo"}));
    for (SelectionButtonScript* b : scene->ghosts().buttons()) EXPECT_FALSE(b->selected);
    EXPECT_EQ(scene->ghosts().numSelected, 0);
    EXPECT_EQ(setup.botCount_max, 7);
    // Dropping both ghosts lifts the maximum from 5 back to 7, but the count stays where the cap
    // had pushed it.
    EXPECT_EQ(setup.botCount, 5);
}

TEST_F(SelectionLists, RacersWithoutATimeComeFirstWhenAdded) {
    start();
    SelectionListScript& players = scene->players();
    const struct {
        const char* name;
        float best;
    } racers[] = {{"Mid", 11.0f}, {"Fast", 10.0f}, {"None", -1.0f}, {"Slow", 13.0f}, {"Tie", 11.0f}};
    // Rows are added one at a time to the running list, so each must find its own place. Tie
    // equals Mid at 11.0 and lands behind it, which shows that equal times keep the order of
    // arrival.
    for (const auto& r : racers)
        players.addButton(storeRacer(*store, r.name, {-1, r.best, -1, -1}), RaceManager::RACE_EVENT_100M,
                          SelectionButtonScript::playerButtonColor);
    EXPECT_EQ(MenuScene::names(players), (std::vector<std::string>{"None", "Fast", "Mid", "Tie", "Slow"}));
    EXPECT_EQ(MenuScene::times(players), (std::vector<std::string>{"--", "10.000", "11.000", "11.000", "13.000"}));
    EXPECT_EQ(players.buttonIDs.size(), 5u);
}

TEST_F(SelectionLists, TheLastRacerOfTheListCannotBeDeleted) {
    std::string only = storeRacer(*store, "Only", {-1, -1, -1, -1});
    start();
    ASSERT_TRUE(clickDelete(scene->players(), only));
    // Gives a dialog the same single frame it gets in the tests where one does open, so its
    // absence means something.
    scene->frames(1);
    EXPECT_EQ(scene->find("Delete Dialog"), nullptr) << "no dialog opens";
    EXPECT_EQ(scene->players().buttons().size(), 1u);
}

TEST_F(SelectionLists, DeleteDialogRemovesThePlayerAndOptionallyItsGhost) {
    struct Case {
        bool alsoGhost;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.alsoGhost);
        // Each round starts from an empty store. This also wipes the first-run state, which is why
        // that is set up again right after.
        store->deleteAll();
        menutest::finishFirstRun(*store);
        std::string keep = storeRacer(*store, "Keep", {-1, -1, -1, -1}, {PLAYABLE, SAVED});
        std::string gone = storeRacer(*store, "Gone", {-1, 12.0f, -1, -1}, {PLAYABLE, SAVED});
        start();
        UnlockManager& unlocks = *scene->h.gc->unlockManager;
        const int slots = unlocks.characterSlots;
        ASSERT_TRUE(clickDelete(scene->players(), gone));
        scene->frames(1);
        ASSERT_NE(scene->find("Delete Dialog"), nullptr);
        // Set before confirming, since the confirm click carries out the deletion and closes the
        // dialog.
        scene->find("Delete Dialog/Delete Ghost Toggle")->getComponent<engine::Toggle>()->setIsOn(c.alsoGhost);
        ASSERT_TRUE(scene->click("Delete Dialog/Confirm Button"));
        EXPECT_EQ(scene->find("Delete Dialog"), nullptr);
        EXPECT_EQ(MenuScene::names(scene->players()), (std::vector<std::string>{"Keep"}));
        // The ghost's row is gone exactly when the toggle was on; the player's row goes in both
        // rounds.
        EXPECT_EQ(scene->ghosts().getButton(gone) == nullptr, c.alsoGhost);
        EXPECT_NE(scene->ghosts().getButton(keep), nullptr);
        // Deleting a player gives its character slot back.
        EXPECT_EQ(unlocks.characterSlots, slots + 1);
        // The lists remember it at the next start; the record itself stays.
        EXPECT_FALSE(listed(PLAYABLE, gone));
        EXPECT_EQ(listed(SAVED, gone), !c.alsoGhost);
        EXPECT_TRUE(store->hasKey(gone));
        // Takes the scene down before the next round clears the store it was built on.
        scene.reset();
    }
}

TEST_F(SelectionLists, ClosingTheDialogDeletesNothing) {
    storeRacer(*store, "Keep", {-1, -1, -1, -1});
    std::string b = storeRacer(*store, "Bo", {-1, -1, -1, -1});
    start();
    ASSERT_TRUE(clickDelete(scene->players(), b));
    scene->frames(1);
    ASSERT_TRUE(scene->click("Delete Dialog/Cancel Button"));
    EXPECT_EQ(scene->players().buttons().size(), 2u);
    // The stored list is checked too, as a row still on screen would not show that the racer comes
    // back at the next start.
    EXPECT_TRUE(listed(PLAYABLE, b));
}

TEST_F(SelectionLists, AGhostIsDeletedAtOnceAndItsSelectionGoesWithIt) {
    std::string a = storeRacer(*store, "GhostA", {-1, 11.0f, -1, -1}, {SAVED});
    std::string b = storeRacer(*store, "GhostB", {-1, 12.0f, -1, -1}, {SAVED});
    start();
    SelectionListScript& ghosts = scene->ghosts();
    button(ghosts, a)->toggle();
    ASSERT_EQ(scene->h.gc->setupManager->botCount_max, 6);
    // No dialog and no frame lies between this click and the checks. The chosen ghost also gives
    // its lane back, so the maximum goes from 6 to 7.
    ASSERT_TRUE(clickDelete(ghosts, a));
    EXPECT_EQ(MenuScene::names(ghosts), (std::vector<std::string>{"GhostB"}));
    EXPECT_EQ(ghosts.numSelected, 0);
    EXPECT_TRUE(ghosts.selectedButtonIDs.empty());
    EXPECT_EQ(scene->h.gc->setupManager->botCount_max, 7);
    EXPECT_FALSE(listed(SAVED, a));
    EXPECT_TRUE(listed(SAVED, b));
}

TEST_F(SelectionLists, ClearingThePlayerListKeepsTheNewRacerEntryWhereTheSceneHasItInTheGrid) {
    storeRacer(*store, "Ann", {-1, 11.0f, -1, -1}, {PLAYABLE});
    storeRacer(*store, "Bo", {-1, 10.5f, -1, -1}, {PLAYABLE});
    start();
    SelectionListScript& players = scene->players();
    engine::GameObject* entry = scene->h.gc->newRacerButton;
    ASSERT_NE(entry, nullptr);
    entry->setParent(players.grid, false);
    // Two racer rows and the entry.
    ASSERT_EQ(players.grid->children().size(), 3u);
    players.clear();
    // The entry is a child of the grid but not a racer's row, so clearing must leave it. The rows
    // have to leave the grid at once, as no frame runs in between.
    EXPECT_EQ(players.grid->children(), (std::vector<engine::GameObject*>{entry}));
    EXPECT_TRUE(players.buttonIDs.empty());
    EXPECT_TRUE(players.buttons().empty());
}
