// Where the real scene puts its interface, measured headless on the 1920×1080 reference
// canvas: controls inside their cards, nothing under the notification strip, the result
// sheet on the right two-thirds, an announcement card that holds all of its lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "game/shell/GlobalController.h"
#include "game/shell/NotificationBlipController.h"
#include "MenuScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/LeaderboardManager.h"
#include "game/race/TipsManager.h"

using engine::GameObject;
using engine::RectLayout;
using engine::UiRect;
using game::GlobalController;
using menutest::MenuScene;

namespace {

/// Nothing important within this many canvas pixels of an edge.
constexpr float MARGIN = 48.0f;
/// The messages the strip shows.
const char* const LOGIN_OK = GlobalController::LEADERBOARD_REACHED;
// Written out here, unlike its two neighbours, which come from GlobalController. A change to the
// game's own wording does not reach this copy, and the strip would then be measured with the old
// text.
const char* const LONG_RACE = "Your ghost will not be saved (too much data).";
const char* const LOGIN_FAILED = GlobalController::LEADERBOARD_NOT_REACHED;

// All four comparisons are strict, so rectangles that only share an edge do not overlap: with a
// spanning x 0 to 10 and b 10 to 20, the test 10 < 10 fails. Neighbours may therefore touch.
bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}
// Edges may coincide, so a rectangle is inside itself. The 0.01 slack on each side keeps float
// rounding in the layout from failing a control that lies flush with its card.
bool inside(const UiRect& inner, const UiRect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f && inner.xMax() <= outer.xMax() + 0.01f &&
           inner.yMax() <= outer.yMax() + 0.01f;
}
// With a margin of 48 the allowed area runs from 48 to 1872 across and from 48 to 1032 up.
bool inSafeArea(const UiRect& r) {
    return inside(r, UiRect{MARGIN, MARGIN, 1920.0f - 2 * MARGIN, 1080.0f - 2 * MARGIN});
}
// For failure messages only. The casts drop the fraction, so an edge at 47.9 prints as 47, and a
// miss of less than a pixel may not show in the numbers.
std::string describe(const UiRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) +
           " × " + std::to_string(int(r.height)) + ")";
}

/// The shown controls and labels with text under `root`: buttons, fields, labels; not the
/// parts of a control (its own label, its padlock), which move with it.
std::vector<GameObject*> controlsAndLabels(GameObject* root) {
    std::vector<GameObject*> out;
    // An explicit stack walks the tree depth first. The result is in no useful order, so callers
    // compare whole sets or pairs and never rely on a position in the list.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping an inactive object also skips everything below it, since its children are never
        // pushed. A test must therefore activate optional controls before it collects them.
        if (!o->activeInHierarchy()) continue;
        // The root is exempt, so a window that is itself a button would still be searched. For
        // other controls the continue below ends the descent, which keeps a button's label from
        // being reported as overlapping its own button.
        if (o != root && (o->getComponent<engine::Button>() || o->getComponent<engine::InputField>())) {
            out.push_back(o);
            continue;
        }
        // Unlike a control, a text object is listed and its children are still visited, so the
        // list can hold both a parent and its child.
        if (auto* t = o->getComponent<engine::Text>(); t && !t->plainText().empty()) out.push_back(o);
        for (GameObject* c : o->children()) stack.push_back(c);
    }
    return out;
}

// Every test gets a new fixture, so screens switched on by hand in one test cannot leak into the
// next. The store is left empty, without a finished first run, which is why the scene opens on the
// welcome window.
class ScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        scene = std::make_unique<MenuScene>(*store);
        gc = scene->h.gc;
    }
    UiRect rectOf(const std::string& path) const {
        GameObject* o = scene->find(path);
        // A missing path is recorded as a failure but does not stop the test, because the ASSERT
        // macros cannot be used in a function that returns a value. The caller goes on with a
        // default rectangle, so later failures in the same test may only follow from this one.
        EXPECT_NE(o, nullptr) << path;
        return o ? RectLayout::rectOf(*o) : UiRect{};
    }
    /// Shows the strip with `message` and returns where it lies once laid out.
    UiRect blipWith(const char* message) {
        // The text goes in before the frame runs and the rectangle is read after it, because the
        // strip's width depends on its message. Reading earlier could give the size for the
        // previous message.
        gc->notificationBlipController->setText(message);
        gc->notificationBlipController->show();
        scene->frames(1);
        return RectLayout::rectOf(*gc->notificationBlipController->blip);
    }
    /// The strip with each message must clear every control and label under `screen`.
    void expectStripClears(GameObject* screen, std::vector<const char*> messages) {
        // This leaves only the helper, not the calling test, which carries on with its next step.
        ASSERT_NE(screen, nullptr);
        for (const char* m : messages) {
            SCOPED_TRACE(m);
            const UiRect strip = blipWith(m);
            EXPECT_TRUE(inSafeArea(strip)) << describe(strip);
            // The controls are collected and measured again for each message, after the frame that
            // laid out the strip, so both rectangles come from the same layout.
            for (GameObject* o : controlsAndLabels(screen))
                EXPECT_FALSE(overlap(strip, RectLayout::rectOf(*o)))
                    << o->path() << " " << describe(RectLayout::rectOf(*o)) << " under the strip " << describe(strip);
        }
        // Leaves the strip hidden for whatever the test measures next.
        gc->notificationBlipController->hide();
    }

    // Members are destroyed in reverse order, so the scene goes before the store it was built on.
    // Keep the store declared first. The controller pointer is borrowed from the scene and is not
    // deleted here.
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<MenuScene> scene;
    GlobalController* gc = nullptr;
};

}  // namespace

TEST_F(ScreenLayout, CreatorControlsFitOnTheirCardWithoutOverlapping) {
    gc->goCharacterCreatorScreen();
    ASSERT_TRUE(scene->until("Character Creator Screen"));
    GameObject* screen = gc->CharacterCreatorScreen;
    screen->findChild("Back Button")->setActive(true);  // shown on a first run after the first racer
    screen->findChild("Name Message")->setActive(true);  // shown when Confirm refuses the name
    const UiRect card = rectOf("Character Creator Screen/Card");
    EXPECT_TRUE(inSafeArea(card)) << describe(card);
    EXPECT_GE(card.x, 960.0f) << "the left half belongs to the preview racer";
    std::vector<GameObject*> controls = controlsAndLabels(screen);
    // A lower bound of 28. Without it, a walk that found nothing would let the loops below pass
    // without checking anything.
    ASSERT_GE(controls.size(), 7u * 3u + 3u + 4u);
    for (GameObject* o : controls) {
        const UiRect r = RectLayout::rectOf(*o);
        // The back button stands off the card, so it gets the opposite check: within the margins
        // and clear of the card.
        if (o->name() == "Back Button") {
            EXPECT_TRUE(inSafeArea(r)) << describe(r);
            EXPECT_FALSE(overlap(r, card));
            continue;
        }
        EXPECT_TRUE(inside(r, card)) << o->path() << " " << describe(r) << " outside the card " << describe(card);
    }
    // Starting j after i compares each pair once and never a control with itself; 28 controls make
    // 378 pairs.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(RectLayout::rectOf(*controls[i]), RectLayout::rectOf(*controls[j])))
                << controls[i]->path() << " and " << controls[j]->path();
    expectStripClears(screen, {LOGIN_OK, LOGIN_FAILED});
}

TEST_F(ScreenLayout, TipCardsClearTheClockAndHoldTheirTextsAndKeys) {
    game::TipsManager* tips = gc->tipsManager;
    gc->RaceUI->setActive(true);
    const UiRect clock = rectOf("Race UI/Clock Panel");
    // Pointers to the three member functions that open a tip, so one loop body can put every kind
    // through the same checks. A new kind of tip needs only a row here.
    const std::vector<std::pair<const char*, void (game::TipsManager::*)()>> kinds = {
        {"first race", &game::TipsManager::showTips_firstRace},
        {"400m", &game::TipsManager::showTips_400m},
        {"leaderboard", &game::TipsManager::showTips_leaderboard}};
    for (const auto& [name, showTip] : kinds) {
        SCOPED_TRACE(name);
        (tips->*showTip)();
        scene->frames(1);
        const UiRect card = rectOf("Tips Window");
        EXPECT_TRUE(inSafeArea(card)) << describe(card);
        EXPECT_FALSE(overlap(card, clock)) << "the card covers the race clock";
        std::vector<GameObject*> parts = controlsAndLabels(tips->TipsWindow);
        // The walk picks up buttons, fields and texts, so the keys are added by name, and only
        // those the current tip shows. They then face the same bounds and overlap checks.
        for (const char* key : {"Key L", "Key R"})
            if (GameObject* k = tips->TipsWindow->findChild(key); k && k->activeSelf()) parts.push_back(k);
        for (GameObject* o : parts) {
            const UiRect r = RectLayout::rectOf(*o);
            EXPECT_TRUE(inside(r, card)) << o->path() << " " << describe(r);
            if (auto* t = o->getComponent<engine::Text>()) {
                // Compares the width the text asks for with the width it was given, as a rectangle
                // inside the card does not prove that its text fits. Half a pixel is allowed for
                // rounding.
                EXPECT_LE(t->preferredSize().x, r.width + 0.5f) << o->path() << " is wider than its place";
            }
        }
        // Pairs where one part lies within the other in the tree are left out, since a child
        // naturally covers part of its parent.
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                if (!parts[i]->isChildOf(*parts[j]) && !parts[j]->isChildOf(*parts[i])) {
                    EXPECT_FALSE(overlap(RectLayout::rectOf(*parts[i]), RectLayout::rectOf(*parts[j])))
                        << parts[i]->path() << " and " << parts[j]->path();
                }
        // Closes this tip so that the next kind opens from a hidden window.
        tips->hide();
    }
}

TEST_F(ScreenLayout, LeaderboardControlsSitOnTheirCardOrBesideIt) {
    gc->LeaderboardScreen->setActive(true);
    auto* lbm = gc->leaderboardManager;
    lbm->yourRankButton->gameObject().setActive(true);  // shown once the user has a place
    lbm->yourRankNumText->gameObject().setActive(true);
    const UiRect card = rectOf("Leaderboard Screen/Card");
    EXPECT_TRUE(inSafeArea(card)) << describe(card);
    for (GameObject* o : controlsAndLabels(gc->LeaderboardScreen)) {
        const UiRect r = RectLayout::rectOf(*o);
        EXPECT_TRUE(inSafeArea(r)) << o->path() << " " << describe(r);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "Board 2" passes, "Leaderboard 2" does not.
        const bool besideTheCard = o->name() == "Back Button" || o->name().rfind("Board ", 0) == 0;
        // Each control must be either wholly off the card or wholly on it, so one that straddles
        // the card's edge fails in both branches.
        if (besideTheCard) {
            EXPECT_FALSE(overlap(r, card)) << o->path() << " " << describe(r) << " on the card " << describe(card);
        } else {
            EXPECT_TRUE(inside(r, card)) << o->path() << " " << describe(r) << " outside the card " << describe(card);
        }
    }
    expectStripClears(gc->LeaderboardScreen, {LOGIN_OK, LOGIN_FAILED});
}

TEST_F(ScreenLayout, HelpAndCreditsHideTheWelcomeCardAndTheBotCounterHasItsPlate) {
    const UiRect welcome = rectOf("Welcome Window");
    for (const char* card : {"Help Window", "Credits Window"}) {
        // This lookup also finds inactive objects, so both windows can be measured without being
        // opened.
        GameObject* w = scene->world->findIncludingInactive(card);
        ASSERT_NE(w, nullptr);
        // The welcome card is the inner rectangle here: the window has to cover all of it, and the
        // alpha check below makes sure nothing shows through.
        EXPECT_TRUE(inside(welcome, RectLayout::rectOf(*w))) << card << " leaves the welcome card showing";
        EXPECT_EQ(w->getComponent<engine::Image>()->color.a, 1.0f) << card << " lets the welcome card through";
    }
    // Leaves the start-up windows only after they have been measured; the bot counter belongs to
    // the setup screen.
    scene->toSetup();
    const UiRect plate = rectOf("Setup Screen/Bots Panel");
    for (const char* part : {"Bots Title", "Bots Count", "Bots Minus", "Bots Plus"})
        EXPECT_TRUE(inside(rectOf(std::string("Setup Screen/") + part), plate)) << part;
}

TEST_F(ScreenLayout, NotificationStripCoversNoTitleOrControl) {
    // Start-up: the welcome window over the empty screen.
    expectStripClears(scene->find("Welcome Window"), {LOGIN_OK, LOGIN_FAILED});
    scene->toSetup();
    expectStripClears(gc->SetupScreen, {LOGIN_OK, LOGIN_FAILED});
    // The race overlay and the finish screen: a race only logs in with the success notice,
    // and a long race brings its own.
    gc->RaceUI->setActive(true);
    expectStripClears(gc->RaceUI, {LOGIN_OK, LONG_RACE});
    // Switched off so that the finish screen is measured without the race overlay.
    gc->RaceUI->setActive(false);
    gc->FinishScreen->setActive(true);
    expectStripClears(gc->FinishScreen, {LOGIN_OK, LONG_RACE, LOGIN_FAILED});
    // As wide as its message.
    EXPECT_LT(blipWith(LOGIN_OK).width, blipWith(LOGIN_FAILED).width);
}

TEST_F(ScreenLayout, ResultSheetSitsOnTheRightTwoThirdsWithItsControlsUnderIt) {
    gc->FinishScreen->setActive(true);
    scene->frames(1);
    const UiRect card = rectOf("Finish Screen/Card");
    EXPECT_TRUE(inSafeArea(card)) << describe(card);
    // The right two-thirds begin at 1920 / 3 = 640. With the right margin ending at 1872, the
    // sheet can be about 1232 wide at most, and the next check asks for more than 960.
    EXPECT_GE(card.x, 1920.0f / 3.0f) << describe(card);
    EXPECT_GT(card.width, 1920.0f / 2.0f) << "a sheet as wide as most of its two-thirds";
    EXPECT_TRUE(inside(rectOf("Finish Screen/Results"), card));
    EXPECT_GE(scene->h.rm->resultsText->fontSize, 28.0f);
    // Both start at the far side of the canvas, so the first button replaces them and the loop
    // ends with the outer edges of the whole row.
    float left = 1920.0f, right = 0.0f;
    for (const char* b : {"Finish Screen/Restart Button", "Finish Screen/Replay Button", "Finish Screen/Setup Button"}) {
        const UiRect r = rectOf(b);
        EXPECT_TRUE(inSafeArea(r)) << b;
        // Canvas y grows upwards, so a button lies under the sheet when its top edge is no higher
        // than the sheet's bottom edge.
        EXPECT_LE(r.yMax(), card.y) << b << " under the sheet";
        left = std::min(left, r.x);
        right = std::max(right, r.xMax());
    }
    // Compares the middle of the row with the middle of the sheet: a row from 700 to 1700 has its
    // middle at 1200. The gaps between the buttons are not checked.
    EXPECT_NEAR((left + right) * 0.5f, card.center().x, 1.0f) << "the controls centred under the sheet";
}

TEST_F(ScreenLayout, UnlockCardGrowsWithItsLinesAndHoldsThem) {
    game::UnlockManager& um = *gc->unlockManager;
    auto measure = [&](int raceEvent, float time) {
        // Hiding first means the activeSelf check below proves that this update opened the card,
        // not an earlier call.
        um.hide();
        um.updateUnlocks(raceEvent, time);
        scene->frames(1);
        EXPECT_TRUE(um.UnlockWindow->activeSelf());
        const UiRect card = RectLayout::rectOf(*um.UnlockWindow);
        EXPECT_TRUE(inSafeArea(card)) << describe(card);
        std::vector<GameObject*> parts = controlsAndLabels(um.UnlockWindow);
        // An exact count, so a missing line or an extra control fails even if everything present
        // fits.
        EXPECT_EQ(parts.size(), 5u) << "title, rank, goal, unlocks, close";
        for (size_t i = 0; i < parts.size(); ++i) {
            const UiRect r = RectLayout::rectOf(*parts[i]);
            EXPECT_TRUE(inside(r, card)) << parts[i]->name() << " " << describe(r) << " in " << describe(card);
            if (auto* t = parts[i]->getComponent<engine::Text>()) {
                // A text box can lie inside the card and still be too short for its lines, so the
                // height the text needs is compared with the height it was given.
                EXPECT_GE(r.height + 0.01f, t->preferredSize().y) << parts[i]->name() << " cut: " << t->text();
            }
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(r, RectLayout::rectOf(*parts[j]))) << parts[i]->name() << " and " << parts[j]->name();
        }
        return card;
    };
    // The first 100m in 11.5 s: the 200m unlock and one slot.
    const UiRect small = measure(game::RaceManager::RACE_EVENT_100M, 11.5f);
    // Each unlock ends with a line break, including the last, so the expected text does too.
    EXPECT_EQ(um.unlockText->text(), "<color=purple>解锁: 200m</color>\n+1 角色槽\n");
    // Straight to the top rank on a fresh ladder in another event: five slots at once.
    um.pb_60m = game::RecordsBook::NO_TIME;
    // The best was changed directly in the field, so the ranks are brought up to date before the
    // next result is measured.
    um.updateRanks();
    const UiRect tall = measure(game::RaceManager::RACE_EVENT_60M, 6.0f);
    EXPECT_EQ(um.unlockText->text(), "+1 角色槽\n+1 角色槽\n+1 角色槽\n+1 角色槽\n+1 角色槽\n");
    EXPECT_GT(tall.height, small.height);
    // The centre stays put while the height changes, so a card 100 taller gains 50 above and 50
    // below.
    EXPECT_NEAR(tall.center().y, small.center().y, 0.5f) << "grows about its centre, over the sheet";
    gc->FinishScreen->setActive(true);
    scene->frames(1);
    // Here the overlap is wanted. The unlock card's rectangle was taken before the finish screen
    // was switched on, and the two are compared by position on the canvas alone.
    EXPECT_TRUE(overlap(tall, rectOf("Finish Screen/Card"))) << "a card over the result sheet";
}

TEST_F(ScreenLayout, RaceClockAndSpeedReadAsTwoLinesOnTheirPanel) {
    gc->RaceUI->setActive(true);
    scene->frames(1);
    const UiRect panel = rectOf("Race UI/Clock Panel");
    const UiRect clock = rectOf("Race UI/Clock");
    const UiRect speed = rectOf("Race UI/Speed");
    EXPECT_TRUE(inSafeArea(panel));
    EXPECT_TRUE(inside(clock, panel));
    EXPECT_TRUE(inside(speed, panel));
    // With y growing upwards, the top of the speed line must not pass the bottom of the clock;
    // touching is allowed.
    EXPECT_LE(speed.yMax(), clock.y) << "the speed under the clock, not over it";
    EXPECT_GE(scene->h.rm->speedText->fontSize, 32.0f);
    for (const char* leg : {"Race UI/L/Text", "Race UI/R/Text"})
        EXPECT_GE(scene->find(leg)->getComponent<engine::Text>()->fontSize, 64.0f) << leg;
}
