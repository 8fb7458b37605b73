// Ranks, unlocks and the announcement in the real scene: the texts exactly as the
// players read them, the threshold edge, slots and event buttons that stay locked.
#include <gtest/gtest.h>

#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;

namespace {

constexpr int E60 = RaceManager::RACE_EVENT_60M;
constexpr int E100 = RaceManager::RACE_EVENT_100M;
constexpr int E200 = RaceManager::RACE_EVENT_200M;
constexpr int E400 = RaceManager::RACE_EVENT_400M;

// The scene is left where it starts, because ranks and unlocks can be tested without the setup
// screen; tests that need its buttons call toSetup themselves. The store is declared before the
// scene built on it, so it is destroyed after it.
class Unlocks : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        scene = std::make_unique<MenuScene>(*store);
        um = scene->h.gc->unlockManager;
        ASSERT_NE(um, nullptr);
    }
    /// Back to no personal best in any event, nothing unlocked, `slots` free.
    void reset(int slots = 1) {
        um->pb_60m = um->pb_100m = um->pb_200m = um->pb_400m = RecordsBook::NO_TIME;
        // Ranks are derived from the bests, so this must follow the line that clears them.
        // Otherwise the next update would be compared with the ranks of the previous case.
        um->updateRanks();
        um->unlocked_200m = um->unlocked_400m = um->unlocked_60m = false;
        um->characterSlots = slots;
        // Closes a window left open by an earlier case, so that windowShown reports on the next
        // update alone.
        um->hide();
    }
    bool windowShown() const { return um->UnlockWindow->activeSelf(); }
    int countSlotLines() const {
        int n = 0;
        // The line cannot overlap itself, so resuming one byte after a hit counts each line once.
        // An empty text gives 0.
        for (size_t at = um->unlockString.find("+1 角色槽\n"); at != std::string::npos;
             at = um->unlockString.find("+1 角色槽\n", at + 1))
            ++n;
        return n;
    }

    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<MenuScene> scene;
    UnlockManager* um = nullptr;
};

}  // namespace

TEST_F(Unlocks, FirstRunHasNoRankOneSlotAndThreeLockedEvents) {
    for (int e : {E60, E100, E200, E400}) EXPECT_EQ(um->rankOf(e), UnlockManager::NONE) << e;
    EXPECT_FALSE(um->unlocked_200m || um->unlocked_400m || um->unlocked_60m);
    EXPECT_EQ(um->characterSlots, 1);
    EXPECT_EQ(um->unlockReqList_200m, (std::vector<std::string>{"排名 <color=yellow>菜鸟 (15.00s)</color>  100m"}));
    // The vectors are compared in order, so this also fixes the sequence in which the goals are
    // listed: 100m, 200m, 400m, 60m.
    EXPECT_EQ(um->unlockReqList_characterSlot,
              (std::vector<std::string>{"排名 <color=green>平均 (12.00s)</color>  100m",
                                        "排名 <color=green>平均 (24.00s)</color>  200m",
                                        "排名 <color=green>平均 (52.00s)</color>  400m",
                                        "排名 <color=green>平均 (7.50s)</color>  60m"}));
    // The fade into the setup screen unlocks every shown button; the locked events stay locked.
    scene->toSetup();
    EXPECT_TRUE(scene->button("Setup Screen/Event 100m")->interactable);
    for (const char* e : {"Setup Screen/Event 60m", "Setup Screen/Event 200m", "Setup Screen/Event 400m"})
        EXPECT_FALSE(scene->button(e)->interactable) << e;
    // A click on a locked button reports false, which shows that the lock blocks the pointer as
    // well as the flag.
    EXPECT_FALSE(scene->click("Setup Screen/Event 200m"));
}

TEST_F(Unlocks, FirstHundredIn11_5AnnouncesAverageUnlocks200mAndGivesOneSlot) {
    // 11.5 s passes two thresholds at once: 15.00 s opens the 200m, and 12.00 s gives the green
    // rank with its one slot. 11.00 s is missed and becomes the next goal.
    um->updateUnlocks(E100, 11.5f);
    EXPECT_EQ(um->rankText->text(), "排名: <color=green>平均</color> (100m)");
    EXPECT_EQ(um->nextRankText->text(), "下个排名: <color=blue>对手 - 11.00s</color>");
    EXPECT_EQ(um->unlockText->text(), "<color=purple>解锁: 200m</color>\n+1 角色槽\n");
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(um->characterSlots, 2);
    // Granted at the finish line, stored with the race's result at the next transition.
    EXPECT_EQ(store->getInt("Character Slots"), 1);
    EXPECT_EQ(store->getInt("unlocked_event_200m"), 0);
    EXPECT_EQ(um->rank_100m, UnlockManager::AVERAGE);
    // The requirement list is emptied once the event is open.
    EXPECT_TRUE(um->unlockReqList_200m.empty());
    scene->toSetup();
    EXPECT_EQ(store->getInt("Character Slots"), 2);
    EXPECT_EQ(store->getInt("unlocked_event_200m"), 1);
    EXPECT_TRUE(scene->button("Setup Screen/Event 200m")->interactable);
    EXPECT_TRUE(scene->click("Setup Screen/Event 200m"));

    // The unlock and the slots outlast the run.
    store->setInt("hasInitialSetup", 1);
    MenuScene next(*store);
    EXPECT_TRUE(next.h.gc->unlockManager->unlocked_200m);
    EXPECT_FALSE(next.h.gc->unlockManager->unlocked_400m);
    EXPECT_EQ(next.h.gc->unlockManager->characterSlots, 2);
}

TEST_F(Unlocks, AStoredBestWhoseUnlockWasNotStoredGrantsItAtStartUp) {
    // A 200m best good enough for 400m, stored without its unlock.
    store->setInt("hasInitialSetup", 1);
    store->setFloat("user_PB_100m", 14.0f);
    store->setInt("unlocked_event_200m", 1);
    // 23.5 s is below the 24.00 s that 400m asks for. No 400m best is stored, so 60m has to stay
    // locked.
    store->setFloat("user_PB_200m", 23.5f);
    MenuScene next(*store);
    EXPECT_TRUE(next.h.gc->unlockManager->unlocked_400m);
    EXPECT_FALSE(next.h.gc->unlockManager->unlocked_60m);
    // A grant made at start-up is in the store straight away, unlike one made at the finish line,
    // which waits for the next transition.
    EXPECT_EQ(store->getInt("unlocked_event_400m"), 1);
    EXPECT_FALSE(store->hasKey("unlocked_event_60m"));
}

TEST_F(Unlocks, ATimeOnAThresholdIsAnnouncedButRanksOneLower) {
    // The announcement counts a time equal to the threshold, while the stored rank needs a time
    // below it. 12.0 s therefore announces the green rank and grants its slot, yet leaves the rank
    // at NOOB.
    um->updateUnlocks(E100, 12.0f);
    EXPECT_EQ(um->rankAchieveString, "排名: <color=green>平均</color> (100m)");
    EXPECT_EQ(countSlotLines(), 1);
    EXPECT_EQ(um->rank_100m, UnlockManager::NOOB);
    EXPECT_EQ(um->characterSlots, 2);
    // Still within the AVERAGE threshold: announced, and its slot granted, again; no unlock line.
    um->hide();
    // The rank is still NOOB, so 11.9 s crosses the same threshold anew and the slots go from 2 to
    // 3. The 200m was opened by the 12.0 s run, hence no unlock line.
    um->updateUnlocks(E100, 11.9f);
    EXPECT_EQ(um->rankAchieveString, "排名: <color=green>平均</color> (100m)");
    EXPECT_EQ(um->unlockString, "+1 角色槽\n");
    EXPECT_EQ(um->rank_100m, UnlockManager::AVERAGE);
    EXPECT_EQ(um->characterSlots, 3);
    EXPECT_TRUE(windowShown());
    // Nothing new reached: texts cleared, window stays closed.
    um->hide();
    // The rank is AVERAGE by now and 11.8 s does not reach the next goal of 11.00 s, so the update
    // has nothing to announce.
    um->updateUnlocks(E100, 11.8f);
    EXPECT_EQ(um->rankAchieveString, "");
    EXPECT_EQ(um->unlockString, "");
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(um->characterSlots, 3);
}

TEST_F(Unlocks, RankLinesAndGoalsOfEveryEvent) {
    struct Case {
        int event;
        float time;
        const char* rankLine;
        const char* goal;
        int slots;
        bool window;
    };
    // Starting from no rank, a run earns one slot for each rank above the lowest: 0 for the first
    // rank, then 1, 2, 3, 4 and 5. With all events open, the window shows exactly when there is a
    // slot to report. Colours and punctuation widths vary between events and are compared byte for
    // byte, so keep them as they are.
    const Case cases[] = {
        {E60, 9.0f, "排名: <color=yellow>菜鸟</color> (60m)", "下个排名: <color=green>平均 - 7.50s</color>", 0, false},
        {E200, 29.0f, "排名: <color=olive>菜鸟</color> (200m)", "下个排名: <color=green>平均 - 24.00s</color>", 0, false},
        {E400, 50.0f, "排名: <color=green>平均</color> (400m)", "下个排名: <color=blue>对手 - 48.00s</color>", 1, true},
        {E200, 21.0f, "排名: <color=blue>对手</color> (200m)", "下个排名: <color=red>明星 - 20.00s</color>", 2, true},
        {E60, 6.4f, "排名: <color=red>明星</color> (60m)", "下个排名: <color=orange>超级明星 - 6.35s</color>", 3, true},
        {E100, 9.7f, "排名: <color=orange>超级明星</color> (100m)", "最终排名: <color=magenta>超新星 - 9.55s</color>", 4,
         true},
        {E200, 19.4f, "排名: <color=orange>超级明星</color> (200m)", "最终排名： <color=magenta>超新星 - 19.00s</color>",
         4, true},
        {E400, 43.2f, "排名: <color=orange>超级明星</color> (400m)", "最终排名： <color=magenta>超新星 - 43.00s</color>",
         4, true},
        {E60, 6.3f, "排名: <color=orange>超级明星</color> (60m)", "最终排名： <color=magenta>超新星 - 6.25s</color>", 4,
         true},
        {E100, 9.5f, "排名: <color=magenta>超新星</color> (100m)", "您已达到最高等级。难以置信！", 5, true},
        {E200, 18.0f, "排名: <color=magenta>超新星</color> (200m)", "您已达到最高等级。难以置信!", 5, true},
        {E400, 42.0f, "排名: <color=magenta>超新星</color> (400m)", "您已达到最高等级。难以置信！", 5, true},
        {E60, 6.0f, "排名: <color=magenta>超新星</color> (60m)", "您已达到最高等级。难以置信！", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rankLine) + " " + std::to_string(c.time));
        // Without this a row would start from the rank of an earlier row for the same event and
        // earn fewer slots than listed.
        reset();
        // 100m, 200m and 400m unlock the next event: open them all so only slots remain.
        um->unlocked_200m = um->unlocked_400m = um->unlocked_60m = true;
        um->updateUnlocks(c.event, c.time);
        EXPECT_EQ(um->rankText->text(), c.rankLine);
        EXPECT_EQ(um->nextRankText->text(), c.goal);
        EXPECT_EQ(countSlotLines(), c.slots);
        // The 1 is the free slot that reset leaves.
        EXPECT_EQ(um->characterSlots, 1 + c.slots);
        EXPECT_EQ(windowShown(), c.window);
    }
}

TEST_F(Unlocks, EventUnlocksComeFromTheirPrerequisiteOnce) {
    struct Case {
        int event;
        float time;
        int unlocks;
        const char* line;
    };
    // Each time is just under the limit for its unlock: 15.00 s, 24.00 s and 48.00 s. The last two
    // also earn slots, so their texts go on after the unlock line.
    const Case cases[] = {
        {E100, 14.0f, E200, "<color=purple>解锁: 200m</color>\n"},
        {E200, 23.0f, E400, "<color=purple>解锁事件: 400m</color>\n"},
        {E400, 47.0f, E60, "<color=purple>解锁事件: 60m</color>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reset();
        um->updateUnlocks(c.event, c.time);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test that ignores any slot lines behind it.
        EXPECT_EQ(um->unlockString.rfind(c.line, 0), 0u) << um->unlockString;
        EXPECT_TRUE(um->isUnlocked(c.unlocks));
        EXPECT_TRUE(windowShown());
        // Unlocked already: no line the second time.
        reset();
        um->unlocked_200m = um->unlocked_400m = um->unlocked_60m = true;
        um->updateUnlocks(c.event, c.time);
        // Slot lines carry no colour tag, so the word purple gives away an unlock line without
        // matching its full text.
        EXPECT_EQ(um->unlockString.find("purple"), std::string::npos) << um->unlockString;
    }
    // 60m opens nothing, and a 200m NOOB alone opens no window.
    reset();
    // 6.0 s earns the top 60m rank and its slots, so this shows that even the best result there
    // opens no other event.
    um->updateUnlocks(E60, 6.0f);
    EXPECT_FALSE(um->unlocked_200m || um->unlocked_400m);
    reset();
    um->updateUnlocks(E200, 29.0f);
    EXPECT_EQ(um->rankAchieveString, "排名: <color=olive>菜鸟</color> (200m)");
    EXPECT_FALSE(windowShown());
    EXPECT_FALSE(um->unlocked_400m);
}

TEST_F(Unlocks, FromNoRankToSupernovaInOneRaceGivesFiveSlots) {
    um->updateUnlocks(E100, 9.0f);
    EXPECT_EQ(countSlotLines(), 5);
    std::string five;
    for (int i = 0; i < 5; ++i) five += "+1 角色槽\n";
    // The event unlock comes first and the slot lines follow, one for each rank passed above the
    // lowest. Added to the slot from the start, five make the 6 expected below.
    EXPECT_EQ(um->unlockString, "<color=purple>解锁: 200m</color>\n" + five);
    EXPECT_EQ(um->nextRankText->text(), "您已达到最高等级。难以置信！");
    EXPECT_EQ(um->characterSlots, 6);
    // STAR or better everywhere else too: no slot goal is left to list.
    um->updateUnlocks(E200, 19.9f);
    um->updateUnlocks(E400, 44.0f);
    um->updateUnlocks(E60, 6.4f);
    EXPECT_TRUE(um->unlockReqList_characterSlot.empty());
}

TEST_F(Unlocks, CurrentRankTextFollowsTheRank) {
    struct Case {
        float time;
        const char* text;
    };
    // These texts are worded apart from the announcement: the top rank is purple here and magenta
    // there, and the last goal has the ordinary label. Each goal is the threshold of the next
    // rank, and the top rank has no goal line.
    const Case cases[] = {
        {RecordsBook::NO_TIME, ""},
        {14.0f, "排名: <color=yellow>菜鸟</color>\n下个排名: <color=green>平均 - 12.00s</color>"},
        {11.5f, "排名: <color=green>平均</color>\n下个排名: <color=blue>对手 - 11.00s</color>"},
        {10.5f, "排名: <color=blue>对手</color>\n下个排名: <color=red>明星 - 10.00s</color>"},
        {9.9f, "排名: <color=red>明星</color>\n下个排名: <color=orange>超级明星 - 9.75s</color>"},
        {9.6f, "排名: <color=orange>超级明星</color>\n下个排名: <color=purple>超新星 - 9.55s</color>"},
        {9.0f, "排名: <color=purple>超新星</color>"},
        {15.0f, ""},  // on the NOOB threshold: not below it
    };
    for (const Case& c : cases) {
        // Writing the field directly lets a slower time replace a faster one, as in the last row,
        // where 15.0 follows 9.0 and the rank has to drop back to none.
        um->pb_100m = c.time;
        um->updateRanks();
        EXPECT_EQ(um->getCurrentRankString(E100), c.text) << c.time;
    }
    EXPECT_EQ(um->getCurrentRankString(7), "");
}

TEST_F(Unlocks, NewRacerButtonFollowsTheFreeSlots) {
    scene->toSetup();
    engine::Button* newRacer = scene->button("Setup Screen/New Racer Button");
    EXPECT_TRUE(newRacer->interactable);
    // Uses up the one free slot. The store and the button both follow at once, without waiting for
    // a screen change.
    um->fillCharacterSlot();
    EXPECT_EQ(store->getInt("Character Slots"), 0);
    EXPECT_FALSE(newRacer->interactable);
    // Another fade unlocks every shown button; without a slot this one stays locked.
    scene->h.gc->goSetupScreen();
    // The wait has to succeed before the button is checked, because the fade is what unlocks the
    // shown buttons; checking earlier would prove nothing.
    ASSERT_TRUE(scene->until("Setup Screen"));
    EXPECT_FALSE(newRacer->interactable);
    // The way back is just as immediate: the count returns to 1 in the store and the button opens
    // without another fade.
    um->unlockCharacterSlot();
    EXPECT_TRUE(newRacer->interactable);
    EXPECT_EQ(store->getInt("Character Slots"), 1);
}
