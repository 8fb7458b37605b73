// The race setup screen in the real scene: event choice, bot counter, start control,
// new-racer button, and the racer lists that come back at the next start.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "game/camera/CameraController.h"
#include "game/menus/SetupManager.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "game/shell/TaskManager.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;
using menutest::storeRacer;

namespace {

// Takes the setup screen from its tabs, counter and buttons through to the countdown or the
// creator, and checks the shell, the camera and the racer lists along the way. The fixture holds
// only the store: a test first writes its racers and event unlocks, then builds its own scene and
// brings it to the screen with toSetup(). Clicks return false when a control is locked, and
// until() waits out a transition before the next screen is checked. Building a second scene on the
// same store stands for the next start of the game.
class SetupScreen : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        menutest::finishFirstRun(*store);
    }
    std::unique_ptr<engine::PrefStore> store;
};

}  // namespace

TEST_F(SetupScreen, BotCounterStaysWithinZeroAndItsMaximum) {
    MenuScene s(*store);
    s.toSetup();
    SetupManager& setup = *s.h.gc->setupManager;
    EXPECT_EQ(setup.botCount, 7);  // start-up asks for seven
    // The button still takes the click at the maximum; only the number stays put.
    EXPECT_TRUE(s.click("Setup Screen/Bots Plus"));
    EXPECT_EQ(setup.botCount, 7);
    // Nine clicks for seven bots, so the last two push against zero.
    for (int i = 0; i < 9; ++i) s.click("Setup Screen/Bots Minus");
    EXPECT_EQ(setup.botCount, 0);
    EXPECT_EQ(setup.botCountText->text(), "0");
    s.click("Setup Screen/Bots Plus");
    EXPECT_EQ(setup.botCountText->text(), "1");
}

TEST_F(SetupScreen, ChoosingAnEventMovesPointerCameraAndTimes) {
    // The four times belong to 60m, 100m, 200m and 400m in that order, and -1 means none. Fast
    // thus shows 10.500 at first and 21.250 after the change to 200m.
    std::string fast = storeRacer(*store, "Fast", {6.9f, 10.5f, 21.25f, -1.0f});
    std::string slow = storeRacer(*store, "Slow", {-1.0f, 12.0f, -1.0f, -1.0f});
    store->setInt("unlocked_event_200m", 1);
    MenuScene s(*store);
    s.toSetup();
    EXPECT_EQ(MenuScene::names(s.players()), (std::vector<std::string>{"Fast", "Slow"}));
    EXPECT_EQ(MenuScene::times(s.players()), (std::vector<std::string>{"10.500", "12.000"}));

    ASSERT_TRUE(s.click("Setup Screen/Event 200m"));
    SetupManager& setup = *s.h.gc->setupManager;
    EXPECT_EQ(setup.selectedRaceEvent, RaceManager::RACE_EVENT_200M);
    // The shell keeps its own copy of the chosen event, and both have to change with the tab.
    EXPECT_EQ(s.h.gc->selectedRaceEvent, RaceManager::RACE_EVENT_200M);
    // Compares centres, so pointer and marker need not have the same size.
    engine::Vec2 pointer = engine::RectLayout::rectOf(*setup.pointer).center();
    engine::Vec2 marker = engine::RectLayout::rectOf(*setup.pointerPos_200m).center();
    EXPECT_FLOAT_EQ(pointer.x, marker.x);
    EXPECT_FLOAT_EQ(pointer.y, marker.y);
    ASSERT_NE(s.h.camera->referenceObject, nullptr);
    EXPECT_EQ(s.h.camera->referenceObject->name(), "200m Start");
    EXPECT_EQ(s.h.camera->mode, CameraController::STATIONARY);
    // Same order as before, the 200m bests.
    EXPECT_EQ(MenuScene::names(s.players()), (std::vector<std::string>{"Fast", "Slow"}));
    // Slow has no 200m time and shows "--". It still stays second, because changing the event
    // rewrites the players' times without sorting them again.
    EXPECT_EQ(MenuScene::times(s.players()), (std::vector<std::string>{"21.250", "--"}));
    (void)fast;
    (void)slow;
}

TEST_F(SetupScreen, StartControlWaitsForARacer) {
    // A first run that reaches the setup screen with no racer at all.
    auto fresh = engine::PrefStore::openTemporary();
    // Uses its own empty store instead of the fixture's, whose first run is already finished.
    MenuScene s(*fresh);
    s.toSetup();
    engine::Button* start = s.button("Setup Screen/Start Button");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->interactable) << "the transition's unlock must not open it";
    EXPECT_FALSE(s.click("Setup Screen/Start Button"));
    EXPECT_EQ(s.h.gc->currentScreen, "Setup Screen");

    std::string id = storeRacer(*fresh, "Late", {-1, -1, -1, -1});
    // Storing a racer does not add a row to a scene that is already running, so the row is added
    // by hand. A racer without a single time is enough to open the start control.
    s.players().addButton(id, RaceManager::RACE_EVENT_100M, SelectionButtonScript::playerButtonColor);
    // The control is checked after a frame, not straight after the row is added.
    s.frames(1);
    EXPECT_TRUE(start->interactable);
}

TEST_F(SetupScreen, StartRunsThePlayerTheGhostsAndTheCountersBots) {
    std::string me = storeRacer(*store, "Me", {-1, 11.0f, -1, -1});
    std::vector<std::string> ghostIds;
    for (const char* n : {"GhostA", "GhostB"})
        ghostIds.push_back(storeRacer(*store, n, {-1, 12.0f, -1, -1}, {RacerRecord::SAVED_RACER_IDS}));
    MenuScene s(*store);
    s.toSetup();
    // Two ghosts lower the maximum to 7 - 2 = 5 and pull the count down with it; two clicks on the
    // minus button then leave 3.
    for (game::SelectionButtonScript* b : s.ghosts().buttons()) b->toggle();
    EXPECT_EQ(s.h.gc->setupManager->botCount, 5);  // seven lanes left, two taken by ghosts
    s.click("Setup Screen/Bots Minus");
    s.click("Setup Screen/Bots Minus");
    ASSERT_TRUE(s.click("Setup Screen/Start Button"));
    ASSERT_TRUE(s.until("Countdown Screen"));
    s.frames(2);
    int players = 0, ghosts = 0, bots = 0;
    for (engine::GameObject* r : s.h.gc->racers) {
        // The tag check gives true or false, which adds 1 or 0 to the count.
        players += r->compareTag("Player");
        ghosts += r->compareTag("Ghost");
        bots += r->compareTag("Bot");
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(ghosts, 2);
    // With one player and two ghosts this makes six racers: lanes the counter gave up stay empty
    // and are not filled with bots.
    EXPECT_EQ(bots, 3);
    ASSERT_NE(s.h.rm->player, nullptr);
    // Nobody clicked a player row. Entering the screen selected Me, and that selection is the
    // racer who starts.
    EXPECT_EQ(s.h.rm->player->getComponent<PlayerAttributes>()->id, me);
}

TEST_F(SetupScreen, NewRacerButtonOpensTheCreatorOnlyWithAFreeSlot) {
    MenuScene s(*store);
    s.toSetup();
    UnlockManager& unlocks = *s.h.gc->unlockManager;
    ASSERT_EQ(unlocks.characterSlots, 1);
    // Uses up the only slot, so the button has to refuse the next click.
    unlocks.fillCharacterSlot();
    s.frames(1);
    EXPECT_FALSE(s.click("Setup Screen/New Racer Button"));
    unlocks.unlockCharacterSlot();
    ASSERT_TRUE(s.click("Setup Screen/New Racer Button"));
    EXPECT_TRUE(s.until("Character Creator Screen"));
}

TEST_F(SetupScreen, StartScreenResetsTheEventTo100m) {
    store->setInt("unlocked_event_400m", 1);
    MenuScene s(*store);
    s.toSetup();
    ASSERT_TRUE(s.click("Setup Screen/Event 400m"));
    // Leaves with 400m still chosen, so the 100m found afterwards comes from the start screen.
    s.h.gc->goStartScreen();
    ASSERT_TRUE(s.until("Start Screen"));
    EXPECT_EQ(s.h.gc->selectedRaceEvent, RaceManager::RACE_EVENT_100M);
    ASSERT_TRUE(s.click("Start Screen/Card/Start Button"));
    // The way back must work as well: the start button leads to the setup screen again after the
    // reset.
    EXPECT_TRUE(s.until("Setup Screen"));
}

TEST(SetupScreenRestart, RacersOfOneRunAreInTheListsOfTheNextInTimeOrder) {
    auto store = engine::PrefStore::openTemporary();
    // Ids in the order of the rows, so made[1] is Bo. They outlive the first scene and are used to
    // find the racers again.
    std::vector<std::string> made;
    {
        // The inner block ends this run: the scene is gone before the store is changed, and only
        // what was stored reaches the next one.
        MenuScene s(*store);
        engine::InputField* name = s.h.gc->nameInputField->getComponent<engine::InputField>();
        for (const char* n : {"Ann", "Bo"}) {
            // The new racer takes its name from this field, so the text is set before each
            // creation.
            name->setText(n);
            s.h.gc->createRacer();
            s.h.gc->unlockManager->unlockCharacterSlot();
        }
        for (SelectionButtonScript* b : s.players().buttons()) made.push_back(b->id);
        ASSERT_EQ(made.size(), 2u);
    }
    // A later race gave Bo a 100m best; Cy was saved as a ghost only.
    std::string cy = storeRacer(*store, "Cy", {-1, 10.9f, -1, -1}, {RacerRecord::SAVED_RACER_IDS});
    {
        PlayerAttributes bo;
        std::string err;
        // The 1 is the 100m event, the same index as the best time changed below. Loading the full
        // record first means that saving it again changes only that time.
        ASSERT_TRUE(RacerRecord::loadInto(*store, made[1], 1, false, bo, err)) << err;
        (*bo.personalBests)[1] = 11.25f;
        RacerRecord::saveRacer(*store, bo, 1, {RacerRecord::PLAYABLE_RACER_IDS, RacerRecord::SAVED_RACER_IDS}, false,
                               false);
    }
    MenuScene s(*store);
    s.toSetup();
    // No time first, then by time.
    EXPECT_EQ(MenuScene::names(s.players()), (std::vector<std::string>{"Ann", "Bo"}));
    EXPECT_EQ(MenuScene::times(s.players()), (std::vector<std::string>{"--", "11.250"}));
    // Bo's id was stored after Cy's, and Bo's 11.25 is also slower than Cy's 10.9, so Cy leads.
    EXPECT_EQ(MenuScene::names(s.ghosts()), (std::vector<std::string>{"Cy", "Bo"}));
    EXPECT_EQ(MenuScene::times(s.ghosts()), (std::vector<std::string>{"10.900", "11.250"}));
    // Saving Bo again under the playable ids must not list him twice, so the ids are still the two
    // made in the first run.
    EXPECT_EQ(s.h.gc->playableRacerIDs, made);
    // The id lists keep the order in which racers were saved; sorting by time concerns only the
    // rows.
    EXPECT_EQ(s.h.gc->savedRacerIDs, (std::vector<std::string>{cy, made[1]}));
}

TEST_F(SetupScreen, EveryEventChangeRebuildsTheGhostListFromTheStore) {
    storeRacer(*store, "Gil", {7.1f, 11.5f, 23.0f, -1.0f}, {RacerRecord::SAVED_RACER_IDS});
    storeRacer(*store, "Hal", {-1.0f, 10.8f, -1.0f, 50.0f}, {RacerRecord::SAVED_RACER_IDS});
    store->setInt("unlocked_event_60m", 1);
    store->setInt("unlocked_event_200m", 1);
    store->setInt("unlocked_event_400m", 1);
    MenuScene s(*store);
    s.toSetup();
    // At 100m Hal's 10.8 beats Gil's 11.5. The later events favour one or the other, and at each
    // of 60m, 200m and 400m one of them has no time.
    ASSERT_EQ(MenuScene::names(s.ghosts()), (std::vector<std::string>{"Hal", "Gil"}));
    struct Case {
        const char* tab;
        std::vector<std::string> times;  // in the list's order
    };
    // 100m comes last because the screen opens on it; at that point it is a real change back from
    // 60m.
    const Case cases[] = {{"Event 200m", {"23.000", "--"}},
                          {"Event 400m", {"50.000", "--"}},
                          {"Event 60m", {"7.100", "--"}},
                          {"Event 100m", {"10.800", "11.500"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(s.click(std::string("Setup Screen/") + c.tab));
        // Two and not four: the old rows have to go before the stored ghosts are listed again.
        EXPECT_EQ(s.ghosts().buttons().size(), 2u) << "both stored ghosts are listed again";
        std::vector<std::string> times = MenuScene::times(s.ghosts());
        // Both sides are sorted, so the test compares which times are shown and leaves their order
        // open.
        std::sort(times.begin(), times.end());
        std::vector<std::string> expected = c.times;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(times, expected);
    }
}

TEST_F(SetupScreen, TheCreatorsPreviewStandsOnItsPlatformAfterEveryBodyChange) {
    MenuScene s(*store);
    s.toSetup();
    // Makes sure that a slot is free, as the new-racer button needs one to open the creator.
    s.h.gc->unlockManager->unlockCharacterSlot();
    ASSERT_TRUE(s.click("Setup Screen/New Racer Button"));
    ASSERT_TRUE(s.until("Character Creator Screen"));
    auto* att = s.h.gc->previewRacer_creation->getComponent<PlayerAttributes>();
    ASSERT_TRUE(att && att->footRight);
    // Measures the height of the right foot above whatever lies below it. The ray starts one unit
    // above the foot and runs against the foot's own up direction, and that unit is taken off
    // again: a hit at 1.05 gives a gap of 0.05, and a foot sunk below the surface gives a negative
    // one.
    auto gapUnderFoot = [&] {
        engine::RaycastHit hit;
        const engine::Vec3 foot = att->footRight->transform().position();
        // A ray that meets nothing within 100 units gives a huge gap, so a missing platform fails
        // the comparisons instead of passing as zero.
        if (!engine::PhysicsWorld::of(*s.world).raycast(foot + engine::Vec3(0.0f, 1.0f, 0.0f), -att->footRight->transform().up(), 100.0f, hit))
            return 1e9f;
        return hit.distance - 1.0f;
    };
    // The first gap is the reference. It need not be zero, only below half a unit; the later ones
    // must match it within 0.01.
    const float standing = gapUnderFoot();
    ASSERT_LT(std::fabs(standing), 0.5f);
    std::vector<float> legs;
    // Random bodies and steps to the next one take turns, so both ways of changing the body are
    // measured twice.
    for (const char* button : {"Character Creator Screen/Random/Random Body", "Character Creator Screen/Row dummy/Next",
                               "Character Creator Screen/Random/Random Body", "Character Creator Screen/Row dummy/Next"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(s.click(button));
        // Records the leg size after each change for the check at the end.
        legs.push_back(att->legX);
        EXPECT_NEAR(gapUnderFoot(), standing, 0.01f) << "on its platform, whatever the legs";
    }
    // Guards against an empty success: had the legs kept one size throughout, the foot would have
    // stayed in place without any adjustment.
    EXPECT_NE(*std::min_element(legs.begin(), legs.end()), *std::max_element(legs.begin(), legs.end()));
}
