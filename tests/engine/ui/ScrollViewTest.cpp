// A window over a column of rows (ScrollView): only whole rows inside it show, and the
// wheel, a drag and the focus move it, all through real input frames and hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

/// Rows 50 high, 10 apart, inside 10 of padding: a window 230 high holds three whole rows
/// (10 + 3 × 50 + 2 × 10 + 10 = 190; a fourth would need 250).
class Scrolling : public UiFixture {
protected:
    InputRouter router{world};
    ScrollView* view = nullptr;
    LayoutGroup* column = nullptr;
    std::vector<Button*> rows;

    void SetUp() override {
        UiFixture::SetUp();
        driver.setBeforeFrame([this](uint64_t) { router.beforeFrame(); });
        view = makeView("List", {100, 500, 300, 230}, 10, "Row ", &column);
        for (Button* b : rowButtons(column)) rows.push_back(b);
    }

    ScrollView* makeView(const std::string& name, UiRect r, int count, const std::string& prefix, LayoutGroup** out) {
        GameObject* panel = element(name, root, r);
        GameObject* grid = element("Grid", panel, {0, 0, r.width, r.height}, false);
        auto* g = grid->addComponent<LayoutGroup>();
        g->padding = {10, 10, 10, 10};
        g->spacing = 10;
        g->childSize = Vec2(280, 50);
        for (int i = 0; i < count; ++i) button(prefix + std::to_string(i), grid, {0, 0, 280, 50});
        auto* v = panel->addComponent<ScrollView>();
        v->content = g;
        *out = g;
        return v;
    }
    static std::vector<Button*> rowButtons(LayoutGroup* g) {
        std::vector<Button*> out;
        for (GameObject* o : g->gameObject().children()) out.push_back(o->getComponent<Button>());
        return out;
    }
    Vec2 centre(GameObject* o) { return ui().pointerCenterOf(*o); }
    void frames(int n) { driver.runFrames(n); }
    void wheelAt(Vec2 at, float notches) {
        router.mouseMove(at);
        router.mouseWheel(notches);
        frames(1);
    }
    void tapKey(int code) {
        router.key(code, true);
        frames(1);
        router.key(code, false);
        frames(1);
    }
    /// Indices of the rows shown, each checked to lie whole inside the window.
    std::vector<int> shown(ScrollView* v, LayoutGroup* g) {
        const UiRect window = RectLayout::rectOf(g->gameObject());
        std::vector<int> out;
        for (int i = 0; i < v->rowCount(); ++i) {
            GameObject* o = v->row(i);
            if (!o->activeInHierarchy()) continue;
            const UiRect r = RectLayout::rectOf(*o);
            EXPECT_TRUE(r.x >= window.x && r.xMax() <= window.xMax() && r.y >= window.y && r.yMax() <= window.yMax())
                << o->name() << " outside the window";
            out.push_back(i);
        }
        return out;
    }
    std::vector<int> shown() { return shown(view, column); }
};

}  // namespace

TEST_F(Scrolling, OnlyWholeRowsInsideTheWindowShowAndTheRowsStayInOrder) {
    frames(1);
    EXPECT_EQ(view->visibleCount(), 3);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    // Every row is still a child of the column, in order, shown or not.
    ASSERT_EQ(column->gameObject().children().size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(column->gameObject().children()[i], &rows[i]->gameObject());

    EXPECT_TRUE(view->scrollTo(20));
    EXPECT_EQ(shown(), (std::vector<int>{7, 8, 9})) << "as far as the rows go";
    // Rows leaving between frames: the window stays on rows, none shows outside it.
    for (int i = 0; i < 5; ++i) {
        GameObject* last = column->gameObject().children().back();
        last->setParent(nullptr, false);
        world.destroy(last);
    }
    frames(1);
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4}));
    // A row added between frames never shows outside the window either.
    button("Late", &column->gameObject(), {0, 0, 280, 50});
    frames(1);
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(column->gameObject().children().back()->activeSelf());
    view->reveal(5);
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5}));
    view->reveal(0);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Scrolling, TheWaysOnShowOnlyWhileTheWindowCanMoveTheirWay) {
    GameObject* back = element("Back", root, {420, 680, 40, 40});
    GameObject* forward = element("Forward", root, {420, 510, 40, 40});
    view->backControl = back;
    view->forwardControl = forward;
    struct Case {
        int first;
        bool back, forward;
    };
    for (const Case& c : {Case{0, false, true}, Case{3, true, true}, Case{7, true, false}, Case{0, false, true}}) {
        view->scrollTo(c.first);
        frames(1);
        EXPECT_EQ(back->activeSelf(), c.back) << c.first;
        EXPECT_EQ(forward->activeSelf(), c.forward) << c.first;
    }
    // Rows that all fit need neither.
    for (int i = 0; i < 7; ++i) {
        GameObject* last = column->gameObject().children().back();
        last->setParent(nullptr, false);
        world.destroy(last);
    }
    frames(1);
    EXPECT_FALSE(back->activeSelf());
    EXPECT_FALSE(forward->activeSelf());
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Scrolling, TheWheelMovesTheViewUnderThePointerAndAClickHitsTheRowThere) {
    LayoutGroup* otherColumn = nullptr;
    ScrollView* other = makeView("Other", {1200, 500, 300, 230}, 10, "Other ", &otherColumn);
    frames(1);
    const Vec2 thirdSlot = centre(&rows[2]->gameObject());
    struct Turn {
        float notches;
        int first;  // of `view` afterwards
    };
    // Toward the player (negative) brings later rows; fractions add up; the ends hold.
    const Turn turns[] = {{-1.0f, 1}, {-0.5f, 1}, {-0.5f, 2}, {-20.0f, 7}, {3.0f, 4}, {20.0f, 0}, {-2.0f, 2}};
    for (const Turn& t : turns) {
        wheelAt(thirdSlot, t.notches);
        EXPECT_EQ(view->firstShown(), t.first) << "after " << t.notches;
    }
    EXPECT_EQ(other->firstShown(), 0) << "only the view under the pointer turns";
    takeLog();
    // The press lands on what shows there now: row 4 in the third slot.
    router.mouseButton(thirdSlot, true);
    frames(1);
    router.mouseButton(thirdSlot, false);
    frames(1);
    std::vector<std::string> clicks;
    for (const std::string& e : takeLog())
        if (e.rfind("click", 0) == 0) clicks.push_back(e);
    EXPECT_EQ(clicks, (std::vector<std::string>{"click Row 4"}));

    wheelAt(centre(&otherColumn->gameObject()), -2.0f);
    EXPECT_EQ(other->firstShown(), 2);
    EXPECT_EQ(view->firstShown(), 2);
    wheelAt(Vec2(900, 100), -2.0f);  // over nothing
    EXPECT_EQ(view->firstShown(), 2);
    EXPECT_EQ(other->firstShown(), 2);
    // A broken device's value is no turn.
    world.input().queueWheel(std::numeric_limits<float>::quiet_NaN());
    router.mouseWheel(std::numeric_limits<float>::infinity());
    frames(1);
    EXPECT_EQ(world.input().wheel(), 0.0f);
    EXPECT_EQ(view->firstShown(), 2);
}

TEST_F(Scrolling, ADragFromARowScrollsWithoutClickingAndAShortOneStillClicks) {
    frames(1);
    takeLog();
    const Vec2 from = centre(&rows[1]->gameObject());
    // Up by two row pitches (pointer space is y down), a few frames on the way.
    router.fingerDown(1, from);
    frames(1);
    for (float dy : {-8.0f, -40.0f, -90.0f, -120.0f}) {
        router.fingerMove(1, from + Vec2(0.0f, dy));
        frames(1);
    }
    router.fingerUp(1, from + Vec2(0.0f, -120.0f));
    frames(1);
    EXPECT_EQ(view->firstShown(), 2);
    for (const std::string& e : takeLog()) EXPECT_NE(e.rfind("click", 0), 0u) << e;
    EXPECT_FALSE(rows[1]->pressed());

    // Down again from the window's empty margin: the view's own drag.
    const UiRect window = RectLayout::rectOf(column->gameObject());
    const Vec2 margin = canvas->canvasToPointer(Vec2(window.center().x, window.y + 20.0f));
    router.mouseMove(margin);
    router.mouseButton(margin, true);
    frames(1);
    router.mouseMove(margin + Vec2(0.0f, 60.0f));
    frames(1);
    router.mouseButton(margin + Vec2(0.0f, 60.0f), false);
    frames(1);
    EXPECT_EQ(view->firstShown(), 1);

    // A press that wobbles less than DRAG_START is still a click.
    const Vec2 row2 = centre(&rows[2]->gameObject());
    router.mouseMove(row2);
    router.mouseButton(row2, true);
    frames(1);
    router.mouseMove(row2 + Vec2(3.0f, ScrollView::DRAG_START - 2.0f));
    frames(1);
    router.mouseButton(row2 + Vec2(3.0f, ScrollView::DRAG_START - 2.0f), false);
    frames(1);
    EXPECT_EQ(view->firstShown(), 1);
    std::vector<std::string> clicks;
    for (const std::string& e : takeLog())
        if (e.rfind("click", 0) == 0) clicks.push_back(e);
    EXPECT_EQ(clicks, (std::vector<std::string>{"click Row 2"}));
}

TEST_F(Scrolling, TheFocusBringsHiddenRowsIntoViewAndStaysInsideTheWindow) {
    button("Below", root, {100, 300, 300, 80});
    auto* nav = root->addComponent<FocusNavigator>();
    frames(1);
    ASSERT_TRUE(nav->focus(&rows[0]->gameObject()));
    for (int i = 1; i < 10; ++i) {
        tapKey(KeyCode::DOWN_ARROW);
        ASSERT_EQ(nav->focused(), &rows[size_t(i)]->gameObject()) << "down " << i;
        const std::vector<int> s = shown();
        EXPECT_EQ(s.back(), i < 3 ? 2 : i);
    }
    tapKey(KeyCode::DOWN_ARROW);
    EXPECT_EQ(nav->focused()->name(), "Below") << "past the last row the focus leaves the list";
    tapKey(KeyCode::UP_ARROW);
    EXPECT_EQ(nav->focused(), &rows[9]->gameObject());
    for (int i = 8; i >= 0; --i) {
        tapKey(KeyCode::UP_ARROW);
        ASSERT_EQ(nav->focused(), &rows[size_t(i)]->gameObject()) << "up to " << i;
        EXPECT_EQ(shown().front(), std::min(i, 7));
    }
    // Tab past the last shown row goes on down the list; Shift+Tab comes back.
    for (int i = 1; i <= 4; ++i) tapKey(KeyCode::TAB);
    EXPECT_EQ(nav->focused(), &rows[4]->gameObject());
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4}));
    router.key(304, true);  // left shift
    for (int i = 0; i < 3; ++i) tapKey(KeyCode::TAB);
    router.key(304, false);
    frames(1);
    EXPECT_EQ(nav->focused(), &rows[1]->gameObject());
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3}));
    // Focusing a hidden row directly shows it first.
    ASSERT_TRUE(nav->focus(&rows[8]->gameObject()));
    EXPECT_EQ(shown(), (std::vector<int>{6, 7, 8}));
    // The wheel scrolling the focused row out leaves the focus on the nearest shown row.
    const Vec2 over = centre(&rows[7]->gameObject());
    wheelAt(over, 3.0f);
    frames(1);
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(nav->focused(), &rows[5]->gameObject());
    wheelAt(over, -4.0f);
    frames(1);
    EXPECT_EQ(nav->focused(), &rows[7]->gameObject());
    EXPECT_TRUE(nav->showing());
}
