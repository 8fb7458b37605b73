// Tooltips of the setup screen, driven by the pointer over the real buttons: unlock
// requirements, current ranks, character slots, racer buttons, and the timed hide.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/TooltipController.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;

namespace {

// Each test gets its own temporary store and a menu scene already on the setup screen. The raw
// pointers lead into that scene, so they are valid only while it lives. A failed assertion in
// SetUp keeps the test body from running with a null controller.
class Tooltips : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        scene = std::make_unique<MenuScene>(*store);
        scene->toSetup();
        um = scene->h.gc->unlockManager;
        tip = scene->world->find("Tooltip")->getComponent<TooltipController>();
        ASSERT_NE(tip, nullptr);
    }
    // Declared before the scene because members are destroyed in reverse order: the scene was
    // built on this store and has to go first.
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<MenuScene> scene;
    UnlockManager* um = nullptr;
    TooltipController* tip = nullptr;
};

}  // namespace

TEST_F(Tooltips, LockedEventsExplainTheirRequirement) {
    struct Case {
        const char* button;
        const char* text;
    };
    // Nothing has been run yet, so all three events are locked. Each text names the event to run
    // first: 200m asks for a 100m time, 400m for a 200m time and 60m for a 400m time.
    const Case cases[] = {
        {"Setup Screen/Event 200m", "通过获取解锁:\n - 排名 <color=yellow>菜鸟 (15.00s)</color>  100m"},
        {"Setup Screen/Event 400m", "通过获取解锁:\n - 排名 <color=green>平均 (24.00s)</color>  200m"},
        {"Setup Screen/Event 60m", "通过获取解锁:\n - 排名 <color=blue>对手 (48.00s)</color>  400m"},
    };
    for (const Case& c : cases) {
        scene->hover(c.button);
        EXPECT_EQ(scene->tooltip(), c.text) << c.button;
        scene->hover("");
        EXPECT_EQ(scene->tooltip(), "") << "leaving " << c.button << " hides it";
    }
}

TEST_F(Tooltips, OpenEventsShowTheirRankOnlyOnceThereIsOne) {
    scene->hover("Setup Screen/Event 100m");
    EXPECT_EQ(scene->tooltip(), "");
    scene->hover("");
    // 12.5 s beats the 15.00 s threshold but not 12.00 s, so the text names the yellow rank and
    // gives 12.00 s as the next goal.
    um->updateUnlocks(RaceManager::RACE_EVENT_100M, 12.5f);
    scene->hover("Setup Screen/Event 100m");
    EXPECT_EQ(scene->tooltip(), "排名: <color=yellow>菜鸟</color>\n下个排名: <color=green>平均 - 12.00s</color>");
    scene->hover("");

    // 60m open but never run: nothing, whatever the other events' ranks.
    um->unlockEvent(RaceManager::RACE_EVENT_60M);
    um->updateUnlocks(RaceManager::RACE_EVENT_400M, 44.0f);
    scene->hover("Setup Screen/Event 60m");
    EXPECT_EQ(scene->tooltip(), "");
}

TEST_F(Tooltips, NewRacerButtonShowsTheSlotsAndTheGoals) {
    scene->hover("Setup Screen/New Racer Button");
    EXPECT_EQ(scene->tooltip(),
              "槽: 1\n\n通过获取解锁:\n - 排名 <color=green>平均 (12.00s)</color>  100m\n"
              " - 排名 <color=green>平均 (24.00s)</color>  200m\n - 排名 <color=green>平均 (52.00s)</color>  400m\n"
              " - 排名 <color=green>平均 (7.50s)</color>  60m");
    scene->hover("");
    // STAR or better everywhere and two free slots: no goals left.
    um->pb_100m = 9.9f, um->pb_200m = 19.9f, um->pb_400m = 44.9f, um->pb_60m = 6.4f;
    // The bests were written straight into the fields, so the ranks and then the goal list have to
    // be refreshed by hand before the hover.
    um->updateRanks();
    um->initUnlockReqList(std::string(UnlockManager::CHARACTER_SLOT));
    um->characterSlots = 2;
    scene->hover("Setup Screen/New Racer Button");
    // The heading stays even when no goal follows it.
    EXPECT_EQ(scene->tooltip(), "槽: 2\n\n通过获取解锁:");
}

TEST_F(Tooltips, RacerButtonsNameTheirCreatorForThreeSeconds) {
    std::string id = menutest::storeRacer(*store, "Ann", {-1, -1, -1, -1});
    SelectionButtonScript* b =
        scene->players().addButton(id, RaceManager::RACE_EVENT_100M, SelectionButtonScript::playerButtonColor);
    scene->frames(1);
    engine::UiSystem::of(*scene->world).hover(&b->gameObject());
    scene->frames(1);
    EXPECT_EQ(scene->tooltip(), "设置者 Coach");
    // At 60 frames a second, three seconds are 180 frames. The text is still up after 1 + 170 =
    // 171 frames and gone after 12 more, at 183.
    scene->frames(170);
    EXPECT_EQ(scene->tooltip(), "设置者 Coach");
    scene->frames(12);
    EXPECT_EQ(scene->tooltip(), "");
}

TEST_F(Tooltips, ALaterShowDoesNotCancelAPendingHide) {
    tip->setText("a");
    tip->show(3.0f);
    scene->frames(60);
    // This second show comes at frame 60 of the first one's 180. The tooltip is still up at 60 +
    // 115 = 175 and hidden by 185, so the first timer keeps its original deadline.
    tip->show(-1.0f);
    scene->frames(115);
    EXPECT_TRUE(tip->isShown());
    scene->frames(10);
    EXPECT_FALSE(tip->isShown());
}

TEST_F(Tooltips, BackgroundFitsTheTextPlusPadding) {
    tip->setText("通过获取解锁:\n - 排名 <color=green>平均 (24.00s)</color>  200m");
    engine::Vec2 text = tip->text->preferredSize();
    engine::Vec2 box = tip->backgroundRect->rect().size();
    // Padding is added once per axis, so it is the total for both sides, not a margin for each.
    EXPECT_FLOAT_EQ(box.x, text.x + tip->padding.x);
    EXPECT_FLOAT_EQ(box.y, text.y + tip->padding.y);
    EXPECT_GT(text.y, tip->text->fontSize * 1.5f) << "two lines";
    // Near the right edge the box hangs to the left of the pointer, inside the canvas.
    scene->world->input().queuePointer(engine::Vec2(1900, 540), false);
    // The queued pointer position takes effect when a frame runs, so the rect is read after it. At
    // x = 1900 just 20 pixels remain to the canvas edge at 1920.
    scene->frames(1);
    engine::UiRect r = tip->tooltipRect->rect();
    EXPECT_LE(r.xMax(), 1920.0f);
    EXPECT_GE(r.x, 0.0f);
}
