// The setup screen's racer lists with more racers than their panels hold: the rows shown
// lie inside their panels, and the wheel, a finger and the focus reach the rest without
// changing what is selected or the order the race set-up reads.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/KeyCode.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "game/menus/SetupManager.h"
#include "game/menus/UnlockManager.h"
#include "MenuScene.h"

using namespace game;
using engine::GameObject;
using engine::UiRect;
using engine::Vec2;
using menutest::MenuScene;
using menutest::storeRacer;

namespace {

// Fills a temporary store with twelve racers, more than the seven rows a panel shows, and drives
// the setup screen through the input router as a player would. The fixture's helpers turn a list
// into the indices of its visible rows, checking the layout of each row on the way, so the tests
// mostly compare index ranges after a scroll. Selections are read both from the buttons and from
// the list's own ids, because scrolling hides rows and must leave both untouched. Scrolling moves
// by whole rows, and the first row shown stays between 0 and 5.
constexpr int RACERS = 12;

class RacerListScroll : public ::testing::Test {
protected:
    // The order matters: the scene is built on the store, so the first run is marked as finished
    // and the racers are stored before the scene exists. The ids are kept in order of best time,
    // so ids[i] is also the racer at list index i.
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        menutest::finishFirstRun(*store);
        // Racers 0..11 with bests 10.0, 10.1, ...: listed in that order in both lists.
        for (int i = 0; i < RACERS; ++i)
            ids.push_back(storeRacer(*store, "Racer" + std::string(1, char('A' + i)),
                                     {-1, 10.0f + 0.1f * float(i), -1, -1},
                                     {RacerRecord::PLAYABLE_RACER_IDS, RacerRecord::SAVED_RACER_IDS}));
        scene = std::make_unique<MenuScene>(*store);
        scene->toSetup();
    }
    engine::UiSystem& ui() { return engine::UiSystem::of(*scene->world); }
    // The buttons are children of the grid and the grid is a child of the panel. The panel carries
    // the scroll view and has the bounds the rows must keep to.
    static GameObject* panelOf(const SelectionListScript& l) { return l.grid->parent(); }
    static engine::ScrollView& viewOf(const SelectionListScript& l) {
        return *panelOf(l)->getComponent<engine::ScrollView>();
    }
    static UiRect rectOf(const GameObject& o) { return engine::RectLayout::rectOf(o); }
    // Shared edges count as inside, so a row may sit flush against the edge of its panel.
    static bool inside(const UiRect& a, const UiRect& b) {
        return a.x >= b.x && a.xMax() <= b.xMax() && a.y >= b.y && a.yMax() <= b.yMax();
    }
    // Shared edges do not count as overlap: spans of 0 to 70 and 70 to 140 touch but are clear of
    // each other.
    static bool overlap(const UiRect& a, const UiRect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
    /// The list's buttons on screen, each checked to lie inside its panel, to clear the
    /// screen's other controls and to take a press at its centre.
    std::vector<SelectionButtonScript*> shown(const SelectionListScript& l) {
        static const char* const OTHERS[] = {
            "Bots Panel",   "Bots Minus",         "Bots Plus",        "Bots Count",        "Bots Title",
            "Start Button", "Leaderboard Button", "Settings Button",  "Theme Prev",        "Theme Next",
            "Music Button", "Volume Slider",      "New Racer Button", "Player List Title", "Ghost List Title",
            "Event 60m",    "Event 400m"};
        std::vector<SelectionButtonScript*> out;
        const UiRect panel = rectOf(*panelOf(l));
        for (SelectionButtonScript* b : l.buttons()) {
            // Rows scrolled out of view are switched off, not clipped, so the active flag tells
            // which rows are shown.
            if (!b->gameObject().activeInHierarchy()) continue;
            const UiRect r = rectOf(b->gameObject());
            EXPECT_TRUE(inside(r, panel)) << b->racerName << " spills out of its panel";
            for (const char* name : OTHERS) {
                GameObject* o = scene->find(std::string("Setup Screen/") + name);
                // A control missing from the scene fails by name here. Without this a renamed
                // control would silently drop out of the overlap check.
                EXPECT_NE(o, nullptr) << name;
                if (o) {
                    EXPECT_FALSE(overlap(r, rectOf(*o))) << b->racerName << " covers " << name;
                }
            }
            // An empty answer means that nothing lies over the button's centre to take the press
            // in its place.
            EXPECT_EQ(ui().pressBlocker(b->gameObject()), "") << b->racerName;
            out.push_back(b);
        }
        return out;
    }
    /// Indices, in the list, of the buttons shown.
    std::vector<int> shownIndices(const SelectionListScript& l) {
        // Goes through shown(), so each comparison of indices also repeats the layout checks for
        // the rows in view. The index is the place among all buttons, hidden ones included.
        std::vector<int> out;
        const std::vector<SelectionButtonScript*> all = l.buttons();
        for (SelectionButtonScript* b : shown(l))
            out.push_back(int(std::find(all.begin(), all.end(), b) - all.begin()));
        return out;
    }
    /// Presses and releases the pointer at `at` (pointer space), a frame each: no side door.
    void clickAt(Vec2 at) {
        // Aims at a place, not at an object, so the click lands on whatever row is there now.
        // Press and release get a frame each, so that the screen sees them as two separate events.
        scene->router.mouseMove(at);
        scene->router.mouseButton(at, true);
        scene->frames(1);
        scene->router.mouseButton(at, false);
        scene->frames(1);
    }
    std::vector<std::string> selectedIds(const SelectionListScript& l) {
        // Reads the flag on each button, hidden ones included. The list keeps its own
        // selectedButtonIDs, and the tests compare both so that the two cannot drift apart.
        std::vector<std::string> out;
        for (SelectionButtonScript* b : l.buttons())
            if (b->selected) out.push_back(b->id);
        return out;
    }

    // Declared before the scene, and so destroyed after it, because the scene is built on this
    // store.
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<MenuScene> scene;
    std::vector<std::string> ids;
};

// Counts up from the first index: range(3, 7) gives 3 to 9, the rows shown after scrolling down by
// three.
std::vector<int> range(int from, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(from + i);
    return out;
}

}  // namespace

TEST_F(RacerListScroll, EveryRowShownLiesInsideItsPanelWhereverTheListIsScrolled) {
    for (SelectionListScript* l : {&scene->players(), &scene->ghosts()}) {
        SCOPED_TRACE(l->isPlayerList() ? "players" : "ghosts");
        ASSERT_EQ(l->buttons().size(), size_t(RACERS)) << "every racer is listed";
        EXPECT_EQ(viewOf(*l).visibleCount(), 7) << "the panel holds seven whole rows, as many ghosts as run";
        const std::string panel = std::string("Setup Screen/") + (l->isPlayerList() ? "Player List" : "Ghost List");
        EXPECT_EQ(shownIndices(*l), range(0, 7));
        // A negative turn scrolls down, one row a notch, so rows 0 to 6 give way to rows 3 to 9.
        scene->wheel(panel, -3.0f);
        EXPECT_EQ(shownIndices(*l), range(3, 7));
        // Far more notches than there are rows left. The first row stops at 12 - 7 = 5, which
        // leaves rows 5 to 11 in view.
        scene->wheel(panel, -30.0f);
        EXPECT_EQ(shownIndices(*l), range(RACERS - 7, 7)) << "the last row at the panel's foot, no further";
        scene->wheel(panel, 30.0f);
        EXPECT_EQ(shownIndices(*l), range(0, 7));
        // Grid children stay every live button, in display order.
        std::vector<std::string> order;
        // Hidden rows have to stay in the grid and in their order, since the race set-up reads the
        // list from there.
        for (SelectionButtonScript* b : l->buttons()) order.push_back(b->id);
        EXPECT_EQ(order, ids);
        EXPECT_EQ(l->grid->children().size(), size_t(RACERS));
    }
}

TEST_F(RacerListScroll, TheWheelScrollsTheListUnderThePointerAndAClickHitsTheRowShownThere) {
    SelectionListScript& players = scene->players();
    SelectionListScript& ghosts = scene->ghosts();
    ASSERT_EQ(selectedIds(players), (std::vector<std::string>{ids[0]})) << "the first racer is chosen on entry";
    // This place stays fixed for the whole test while the rows move beneath it. It is the seventh
    // slot, so the row there has the index of the first row shown plus 6.
    const Vec2 lastSlot = ui().pointerCenterOf(shown(players).back()->gameObject());
    struct Case {
        float notches;
        int underPointer;  // list index of the row in the last slot afterwards
    };
    // The turns add up from one case to the next. The first row shown goes 0 to 3, 4, 5 (held at
    // the end), 3, 0 (held at the top) and 4, and the last slot shows the row six further on: 9,
    // 10, 11, 9, 6 and 10.
    const Case cases[] = {{-3.0f, 9}, {-1.0f, 10}, {-9.0f, 11}, {2.0f, 9}, {30.0f, 6}, {-4.0f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notches);
        // The pointer is placed before the wheel turns, because its position decides which list
        // scrolls.
        scene->router.mouseMove(lastSlot);
        scene->router.mouseWheel(c.notches);
        scene->frames(1);
        EXPECT_EQ(shown(ghosts).size(), 7u);
        EXPECT_EQ(viewOf(ghosts).firstShown(), 0) << "the wheel turns only the list under the pointer";
        clickAt(lastSlot);
        EXPECT_EQ(selectedIds(players), (std::vector<std::string>{ids[size_t(c.underPointer)]}));
        // The button flags and the list's own ids must both name the new row, and the old choice
        // must be gone from both.
        EXPECT_EQ(players.selectedButtonIDs, (std::vector<std::string>{ids[size_t(c.underPointer)]}));
    }
    // Over the ghost list the same turn scrolls it, and the player list stays.
    const int playersFirst = viewOf(players).firstShown();
    // The pointer moves to the other panel. The player list was left at row 4 by the last case and
    // must still be there afterwards.
    scene->wheel("Setup Screen/Ghost List", -2.0f);
    EXPECT_EQ(viewOf(ghosts).firstShown(), 2);
    EXPECT_EQ(viewOf(players).firstShown(), playersFirst);
}

TEST_F(RacerListScroll, AFingerDragsTheListWithoutChoosingAndATapThenChoosesTheRowUnderIt) {
    SelectionListScript& players = scene->players();
    const std::vector<std::string> before = selectedIds(players);
    // The row in the fifth slot, index 4 while the list is at its top. The finger goes down on a
    // row and not on empty panel, so the drag could be mistaken for a choice.
    GameObject* row = &shown(players)[4]->gameObject();
    const Vec2 from = ui().pointerCenterOf(*row);
    // Up by three rows of 70 pixels.
    scene->router.fingerDown(5, from);
    scene->frames(1);
    for (int step = 1; step <= 6; ++step) {
        // Each position is measured from the start, half a row further every step: 35, 70 and so
        // on to 210 pixels, which is three rows.
        scene->router.fingerMove(5, from - Vec2(0.0f, 35.0f * float(step)));
        scene->frames(1);
    }
    // Lifts where the last move ended, so the release itself adds no scrolling.
    scene->router.fingerUp(5, from - Vec2(0.0f, 210.0f));
    scene->frames(1);
    EXPECT_EQ(shownIndices(players), range(3, 7));
    EXPECT_EQ(selectedIds(players), before) << "a drag chooses nothing";
    // A new finger taps the place where the drag began. The list now starts at row 3, so the fifth
    // slot holds index 3 + 4 = 7.
    scene->router.fingerDown(6, from);
    scene->frames(1);
    scene->router.fingerUp(6, from);
    scene->frames(1);
    EXPECT_EQ(selectedIds(players), (std::vector<std::string>{ids[7]})) << "the row now in the fifth slot";
}

TEST_F(RacerListScroll, FocusMovingThroughTheListsKeepsTheFocusedRowInsideItsPanel) {
    auto* nav = scene->world->findObjectOfType<engine::FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    // Holds the key for one frame and releases it for the next, so that each tap counts as a fresh
    // press and moves the focus by one row.
    auto tap = [&](int code) {
        scene->router.key(code, true);
        scene->frames(1);
        scene->router.key(code, false);
        scene->frames(1);
    };
    for (SelectionListScript* l : {&scene->players(), &scene->ghosts()}) {
        SCOPED_TRACE(l->isPlayerList() ? "players" : "ghosts");
        const std::vector<SelectionButtonScript*> all = l->buttons();
        ASSERT_TRUE(nav->focus(&all[0]->gameObject()));
        // Read once, since the panel stays put while its rows move.
        const UiRect panel = rectOf(*panelOf(*l));
        auto check = [&](size_t i) {
            // An assertion that fails inside this lambda leaves the lambda alone, so the loops
            // below carry on with the next row.
            ASSERT_EQ(nav->focused(), &all[i]->gameObject()) << "row " << i;
            EXPECT_TRUE(all[i]->gameObject().activeInHierarchy());
            EXPECT_TRUE(inside(rectOf(all[i]->gameObject()), panel)) << "row " << i;
            EXPECT_EQ(shown(*l).size(), 7u);
        };
        // From row 7 on, the next row starts out of view, so the list has to scroll for the focus
        // to land on a visible row.
        for (size_t i = 1; i < all.size(); ++i) {
            tap(engine::KeyCode::DOWN_ARROW);
            check(i);
        }
        // Starts at the row before the last, index 10, and ends with row 0. The test comes before
        // the decrement, so the unsigned index is not used after it wraps. The way back uses the
        // pad, so both devices are covered.
        for (size_t i = all.size() - 1; i-- > 0;) {
            scene->router.padButton("dpup", true);
            scene->frames(1);
            scene->router.padButton("dpup", false);
            scene->frames(1);
            check(i);
        }
    }
}

TEST_F(RacerListScroll, ScrollingKeepsTheSelectionsAndTheRaceRunsThemEvenOutOfView) {
    SelectionListScript& players = scene->players();
    SelectionListScript& ghosts = scene->ghosts();
    // Choose player 10 and ghosts 1, 8 and 11 by pointer, scrolling to each.
    scene->wheel("Setup Screen/Player List", -5.0f);
    // Five notches bring rows 5 to 11 into view, and row 10 is among them. A pointer can only
    // reach a row that is shown.
    ASSERT_TRUE(scene->clickObject(players.getButton(ids[10])));
    // Ghost 1 is chosen before its list scrolls, while rows 0 to 6 are in view. Ghosts 8 and 11
    // need the scrolled view of rows 5 to 11.
    ASSERT_TRUE(scene->clickObject(ghosts.getButton(ids[1])));
    scene->wheel("Setup Screen/Ghost List", -5.0f);
    ASSERT_TRUE(scene->clickObject(ghosts.getButton(ids[8])));
    ASSERT_TRUE(scene->clickObject(ghosts.getButton(ids[11])));
    const std::vector<std::string> chosenGhosts{ids[1], ids[8], ids[11]};
    ASSERT_EQ(players.selectedButtonIDs, (std::vector<std::string>{ids[10]}));
    ASSERT_EQ(ghosts.selectedButtonIDs, chosenGhosts);

    // Back to the top of both: the chosen player and two chosen ghosts are out of view.
    scene->wheel("Setup Screen/Player List", 20.0f);
    scene->wheel("Setup Screen/Ghost List", 20.0f);
    // Proves that the chosen rows really are hidden. Without this the checks that follow would say
    // nothing about selections out of view.
    EXPECT_FALSE(players.getButton(ids[10])->activeInHierarchy());
    EXPECT_FALSE(ghosts.getButton(ids[11])->activeInHierarchy());
    EXPECT_EQ(players.selectedButtonIDs, (std::vector<std::string>{ids[10]}));
    EXPECT_EQ(ghosts.selectedButtonIDs, chosenGhosts);
    EXPECT_EQ(selectedIds(ghosts), chosenGhosts);
    EXPECT_EQ(players.numSelected, 1);
    EXPECT_EQ(ghosts.numSelected, 3);
    // Seven ghosts can run, so three chosen ones leave room for four bots. The hidden ghosts must
    // be counted too.
    EXPECT_EQ(scene->h.gc->setupManager->botCount_max, 4);
    std::vector<std::string> order;
    for (SelectionButtonScript* b : ghosts.buttons()) order.push_back(b->id);
    EXPECT_EQ(order, ids);

    // The start loads what is chosen, shown or not.
    ASSERT_TRUE(scene->click("Setup Screen/Start Button"));
    ASSERT_TRUE(scene->until("Countdown Screen", 240));
    std::vector<std::string> loaded;
    for (GameObject* r : scene->h.gc->racers_backEnd)
        if (auto* a = r->getComponent<PlayerAttributes>()) {
            loaded.push_back(a->id);
            if (a->id == ids[10]) {
                // Finding "Player" at position 0 means that the tag starts with it, whatever
                // follows.
                EXPECT_EQ(r->tag().rfind("Player", 0), 0u) << "the chosen player runs as the player";
            }
        }
    ASSERT_FALSE(loaded.empty());
    // Each chosen racer is loaded exactly once, so neither a missing racer nor a double passes.
    for (const std::string& id : {ids[10], ids[1], ids[8], ids[11]})
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), id), 1) << id;
    // The eight stored racers that were not chosen, which together with the four above make up all
    // twelve. Bots may be loaded as well, so the test looks for these ids and does not count the
    // racers.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 9})
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), ids[size_t(i)]), 0) << ids[size_t(i)];
}

TEST_F(RacerListScroll, ANewRacerIsShownSelectedWhereverTheListWasScrolled) {
    SelectionListScript& players = scene->players();
    // Starts from the far end of the list. The new racer goes in at the front, so keeping the old
    // scroll position would leave its row hidden.
    scene->wheel("Setup Screen/Player List", -20.0f);
    ASSERT_EQ(shownIndices(players), range(RACERS - 7, 7));
    // Opens a slot for another racer before the New Racer button is pressed.
    scene->h.gc->unlockManager->unlockCharacterSlot();
    scene->frames(1);
    ASSERT_TRUE(scene->click("Setup Screen/New Racer Button"));
    ASSERT_TRUE(scene->until("Character Creator Screen"));
    ASSERT_TRUE(scene->click("Character Creator Screen/Confirm Button"));
    ASSERT_TRUE(scene->until("Setup Screen", 240));
    // The twelve stored racers and the new one.
    ASSERT_EQ(players.buttons().size(), size_t(RACERS + 1));
    ASSERT_EQ(players.selectedButtonIDs.size(), 1u);
    GameObject* made = players.getButton(players.selectedButtonIDs[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, &players.buttons().front()->gameObject()) << "no time yet: first in the list";
    const std::vector<SelectionButtonScript*> onScreen = shown(players);
    // Being selected is not enough: the row has to be among those on screen, so the list must have
    // scrolled back to it.
    EXPECT_NE(std::find(onScreen.begin(), onScreen.end(), made->getComponent<SelectionButtonScript>()),
              onScreen.end())
        << "the new racer's row is in view";
    EXPECT_EQ(onScreen.size(), 7u);
}

TEST_F(RacerListScroll, TheArrowsBesideAListShowOnlyWhileThereIsMoreThatWay) {
    for (SelectionListScript* l : {&scene->players(), &scene->ghosts()}) {
        SCOPED_TRACE(l->isPlayerList() ? "players" : "ghosts");
        const std::string panel = std::string("Setup Screen/") + (l->isPlayerList() ? "Player List" : "Ghost List");
        // An arrow with nothing to scroll to is not found at all, so a null result here means that
        // it is hidden.
        GameObject* up = scene->find(panel + "/Scroll Up");
        GameObject* down = scene->find(panel + "/Scroll Down");
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(up, nullptr) << "nothing above the first row";
        // Beside the panel, clear of its rows and of every other control.
        const UiRect arrow = rectOf(*down);
        EXPECT_FALSE(overlap(arrow, rectOf(*panelOf(*l))));
        for (const char* other : {"Bots Panel", "Bots Minus", "Start Button", "New Racer Button", "Settings Button"})
            EXPECT_FALSE(overlap(arrow, rectOf(*scene->find(std::string("Setup Screen/") + other)))) << other;
        // Five clicks, one row each, take the list from row 0 to row 5, the last place it can
        // start. The up arrow has to appear from the first click on.
        for (int i = 1; i <= RACERS - 7; ++i) {
            ASSERT_TRUE(scene->click(panel + "/Scroll Down"));
            EXPECT_EQ(shownIndices(*l), range(i, 7));
            EXPECT_NE(scene->find(panel + "/Scroll Up"), nullptr);
        }
        EXPECT_EQ(scene->find(panel + "/Scroll Down"), nullptr) << "nothing below the last row";
        // Counts from 4 down to 0, five clicks that undo the five above. Each one needs the arrow
        // to be there still, so it may vanish only after the last.
        for (int i = RACERS - 8; i >= 0; --i) ASSERT_TRUE(scene->click(panel + "/Scroll Up"));
        EXPECT_EQ(shownIndices(*l), range(0, 7));
        EXPECT_EQ(scene->find(panel + "/Scroll Up"), nullptr);
    }
    // The first racer was chosen on entry and no ghost was, and the clicks on the arrows must
    // leave it so.
    EXPECT_EQ(scene->players().selectedButtonIDs, (std::vector<std::string>{ids[0]})) << "the arrows choose nothing";
    EXPECT_TRUE(scene->ghosts().selectedButtonIDs.empty());
}

TEST_F(RacerListScroll, DeletingOrRebuildingAScrolledListLeavesNoGapAndNoSpill) {
    SelectionListScript& players = scene->players();
    SelectionListScript& ghosts = scene->ghosts();
    scene->wheel("Setup Screen/Player List", -20.0f);
    ASSERT_EQ(shownIndices(players), range(RACERS - 7, 7));
    // The last row's own delete control, then the dialog's confirm, both by pointer.
    ASSERT_TRUE(scene->clickObject(players.getButton(ids[RACERS - 1])->findChild("Delete Button")));
    scene->frames(1);
    ASSERT_TRUE(scene->click("Delete Dialog/Confirm Button"));
    scene->frames(1);
    ASSERT_EQ(players.buttons().size(), size_t(RACERS - 1));
    // Eleven racers are left, so the last possible start moves from row 5 to 11 - 7 = 4. Staying
    // at 5 would leave an empty slot at the foot of the panel.
    EXPECT_EQ(shownIndices(players), range(RACERS - 8, 7)) << "the window steps back: seven rows still show";

    // A new event rebuilds the ghost list, which starts again at its top.
    scene->wheel("Setup Screen/Ghost List", -20.0f);
    // The list must really have left its top, or finding it there after the rebuild would prove
    // nothing.
    ASSERT_NE(shownIndices(ghosts).front(), 0);
    ASSERT_TRUE(scene->click("Setup Screen/Event 100m"));
    scene->frames(1);
    // Still twelve: the racer deleted from the player list keeps its place among the ghosts.
    EXPECT_EQ(ghosts.buttons().size(), size_t(RACERS));
    EXPECT_EQ(shownIndices(ghosts), range(0, 7));
}
