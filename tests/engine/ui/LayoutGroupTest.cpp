#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

void expectRect(const UiRect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

}  // namespace

using Layout = UiFixture;

TEST_F(Layout, VerticalStackFromTheTopSkippingHiddenChildren) {
    // The player list: a column 400 wide, its top edge at y 900.
    GameObject* grid = element("Grid", root, {100, 300, 400, 600}, false);
    auto* g = grid->addComponent<LayoutGroup>();
    g->padding = {10, 20, 30, 40};
    g->spacing = 5;
    GameObject* a = element("New Racer", grid, {0, 0, 300, 50});
    GameObject* hidden = element("Hidden", grid, {0, 0, 300, 80});
    GameObject* b = element("Ann", grid, {0, 0, 200, 70});
    GameObject* c = element("Bo", grid, {0, 0, 350, 60});
    hidden->setActive(false);
    // Different anchors and pivots must not change where a child lands.
    auto* br = b->getComponent<RectLayout>();
    br->anchorMin = br->anchorMax = Vec2(0.5f, 1.0f);
    br->pivot = Vec2(0.3f, 0.7f);

    g->layout();
    expectRect(RectLayout::rectOf(*a), 110, 900 - 30 - 50, 300, 50, "first");
    expectRect(RectLayout::rectOf(*b), 110, 820 - 5 - 70, 200, 70, "second, the hidden one skipped");
    expectRect(RectLayout::rectOf(*c), 110, 745 - 5 - 60, 350, 60, "third");
    EXPECT_EQ(br->pivot, Vec2(0.3f, 0.7f));
    EXPECT_NEAR(g->contentSize().x, 350 + 30, 1e-3f);
    EXPECT_NEAR(g->contentSize().y, 30 + 50 + 5 + 70 + 5 + 60 + 40, 1e-3f);

    // Alignment, a fixed child size and filling the width.
    g->crossAlign = LayoutGroup::Align::Center;
    g->childSize = Vec2(0.0f, 40.0f);
    g->layout();
    expectRect(RectLayout::rectOf(*a), 110 + (370 - 300) / 2.0f, 830, 300, 40, "centred");
    g->crossAlign = LayoutGroup::Align::End;
    g->layout();
    expectRect(RectLayout::rectOf(*c), 100 + 400 - 20 - 350, 830 - 45 - 45, 350, 40, "right-aligned");
    g->expandCrossAxis = true;
    g->layout();
    expectRect(RectLayout::rectOf(*b), 110, 785, 370, 40, "filled");

    // Showing the hidden child puts it back in its place in the column.
    hidden->setActive(true);
    g->layout();
    expectRect(RectLayout::rectOf(*hidden), 110, 785, 370, 40, "now second");
}

TEST_F(Layout, HorizontalStackAndEndOfFrameLayout) {
    GameObject* row = element("Events", root, {0, 900, 1920, 120}, false);
    auto* g = row->addComponent<LayoutGroup>();
    g->axis = LayoutGroup::Axis::Horizontal;
    g->padding.left = 48;
    g->padding.top = 10;
    g->spacing = 20;
    GameObject* tabs[4];
    const char* names[] = {"60m", "100m", "200m", "400m"};
    for (int i = 0; i < 4; ++i) tabs[i] = element(names[i], row, {0, 0, 200.0f + float(i) * 10.0f, 80});

    driver.runFrame();  // laid out by the interface system at the end of the frame
    float x = 48;
    for (int i = 0; i < 4; ++i) {
        float w = 200.0f + float(i) * 10.0f;
        expectRect(RectLayout::rectOf(*tabs[i]), x, 1020 - 10 - 80, w, 80, names[i]);
        x += w + 20;
    }
    g->crossAlign = LayoutGroup::Align::End;
    g->padding.bottom = 4;
    driver.runFrame();
    EXPECT_NEAR(RectLayout::rectOf(*tabs[0]).y, 904.0f, 1e-3f) << "bottom-aligned";

    // A group whose canvas is hidden is left as it is.
    root->setActive(false);
    g->padding.left = 0;
    driver.runFrame();
    EXPECT_NEAR(RectLayout::rectOf(*tabs[0]).x, 48.0f, 1e-3f);
}

TEST_F(Layout, NestedGroupsLayOutParentsFirst) {
    // A column of rows, each row a stack of its own: the inner groups must see the
    // positions and widths the outer one gave them in the same frame.
    GameObject* column = element("Board", root, {0, 0, 1000, 1000}, false);
    auto* outer = column->addComponent<LayoutGroup>();
    outer->expandCrossAxis = true;
    outer->childSize = Vec2(0.0f, 100.0f);
    GameObject* rows[2];
    GameObject* cells[2];
    for (int i = 0; i < 2; ++i) {
        rows[i] = element("Row", column, {0, 0, 10, 10}, false);
        auto* inner = rows[i]->addComponent<LayoutGroup>();
        inner->axis = LayoutGroup::Axis::Horizontal;
        inner->expandCrossAxis = true;
        inner->padding.left = 500;
        cells[i] = element("Cell", rows[i], {0, 0, 50, 10});
    }
    driver.runFrame();
    expectRect(RectLayout::rectOf(*rows[1]), 0, 800, 1000, 100, "second row");
    expectRect(RectLayout::rectOf(*cells[1]), 500, 800, 50, 100, "its cell");
}

TEST_F(Layout, FittedCardFollowsItsLinesAndKeepsItsCentre) {
    // An announcement card: a fixed-height title, a label whose lines come and go, a
    // button. Headless metrics: a CJK character is as wide as the font size, a line
    // 1.2 × the size tall.
    GameObject* card = element("Card", root, {0, 0, 600, 300});
    auto* cr = card->getComponent<RectLayout>();
    cr->anchorMin = cr->anchorMax = cr->pivot = Vec2(0.5f);
    cr->anchoredPosition = Vec2(0.0f, 60.0f);
    auto* g = card->addComponent<LayoutGroup>();
    g->padding = {20, 20, 30, 40};
    g->spacing = 10;
    g->crossAlign = LayoutGroup::Align::Center;
    g->fitTextChildren = true;
    g->fitToContent = true;
    GameObject* title = element("Title", card, {0, 0, 500, 90}, false);
    GameObject* lines = element("Lines", card, {0, 0, 500, 999}, false);
    auto* text = lines->addComponent<Text>();
    text->fontSize = 30.0f;
    text->setText("<color=purple>解锁</color>\n角色槽");
    GameObject* close = element("Close", card, {0, 0, 200, 100});

    const UiRect before = RectLayout::rectOf(*card);
    g->layout();
    const float linesHeight = 2 * 36.0f;
    const float height = 30 + 90 + 10 + linesHeight + 10 + 100 + 40;
    const UiRect fitted = RectLayout::rectOf(*card);
    EXPECT_NEAR(fitted.height, height, 1e-3f);
    EXPECT_NEAR(fitted.width, 600.0f, 1e-3f) << "only the stacking direction is fitted";
    EXPECT_NEAR(fitted.center().y, before.center().y, 1e-3f) << "grows about its pivot";
    expectRect(RectLayout::rectOf(*lines), fitted.x + 20 + 30, fitted.yMax() - 30 - 90 - 10 - linesHeight, 500, linesHeight,
               "the label as tall as its two lines");
    EXPECT_NEAR(RectLayout::rectOf(*title).height, 90.0f, 1e-3f) << "a child without a text keeps its size";
    EXPECT_NEAR(RectLayout::rectOf(*close).y, fitted.y + 40, 1e-3f) << "the button keeps the bottom margin";

    // Six lines (one with a trailing break, which also takes a line) make it taller; the
    // button stays inside.
    text->setText("解锁\n+1 角色槽\n+1 角色槽\n+1 角色槽\n+1 角色槽\n+1 角色槽\n");
    driver.runFrame();
    const UiRect tall = RectLayout::rectOf(*card);
    EXPECT_NEAR(tall.height, height + 5 * 36.0f, 1e-3f);
    EXPECT_NEAR(RectLayout::rectOf(*lines).height, 7 * 36.0f, 1e-3f);
    EXPECT_GE(RectLayout::rectOf(*close).y, tall.y);
    EXPECT_NEAR(tall.center().y, before.center().y, 1e-3f);
}

TEST_F(Layout, FittedStripIsAsWideAsItsMessage) {
    // A message strip pinned by its top-left corner: it widens to the right only.
    GameObject* strip = element("Strip", root, {48, 968, 100, 64});
    auto* g = strip->addComponent<LayoutGroup>();
    g->axis = LayoutGroup::Axis::Horizontal;
    g->padding = {24, 24, 0, 0};
    g->fitTextChildren = true;
    g->fitToContent = true;
    g->expandCrossAxis = true;
    GameObject* label = element("Text", strip, {0, 0, 10, 10}, false);
    auto* text = label->addComponent<Text>();
    text->fontSize = 28.0f;
    text->setText("Logged in!");  // 10 Latin characters, half the size wide each
    g->layout();
    expectRect(RectLayout::rectOf(*strip), 48, 968, 24 + 140 + 24, 64, "strip");
    expectRect(RectLayout::rectOf(*label), 72, 968, 140, 64, "label");
    text->setText("");
    g->layout();
    EXPECT_NEAR(RectLayout::rectOf(*strip).width, 48.0f, 1e-3f) << "an empty message leaves the padding";
    EXPECT_NEAR(RectLayout::rectOf(*strip).x, 48.0f, 1e-3f);
}
