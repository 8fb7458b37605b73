/*
 * Checks which object the UI finds under a point and which enter, leave, down, drag, up and click
 * events follow from it. Each test lays out rects as x, y, width, height on a canvas, moves or
 * presses the pointer through the fixture, and compares the logged events in order. Raycasts
 * answer at once from the current scene, while pointer input takes effect as frames run. Reading
 * the log with takeLog also empties it, so each expected list holds only what happened since the
 * last read. Hover carries over from one step to the next, which is why many lists begin with a
 * leave.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"

using namespace engine;
using Log = std::vector<std::string>;

namespace {

/// A non-button receiver that logs every pointer event with the canvas point.
class Palette : public ComponentOf<Palette>, public PointerHandler {
public:
    // Borrowed, and used without a null check, so a test must set it before the first pointer
    // event arrives.
    Log* log = nullptr;
    void onPointerDown(Vec2 p) override { note("down", p); }
    void onPointerDrag(Vec2 p) override { note("drag", p); }
    void onPointerUp(Vec2 p) override { note("up", p); }
    void onPointerClick() override { log->push_back("click palette"); }

private:
    // The casts to int drop any fraction, so a point at 150, 160 logs as "down 150,160".
    // Whole-number points keep the expected strings simple.
    void note(const char* what, Vec2 p) {
        log->push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

}  // namespace

using HitTest = UiFixture;

TEST_F(HitTest, LaterSiblingsDrawOverEarlierOnes) {
    Button* a = button("A", root, {100, 100, 400, 200});
    Button* b = button("B", root, {300, 150, 400, 200});
    // The overlap is x 300..500, y 150..300.
    EXPECT_EQ(ui().raycast(canvas->canvasToPointer(Vec2(400, 200))), &b->gameObject());
    // Only A covers this point, since B starts at x 300.
    EXPECT_EQ(ui().raycast(canvas->canvasToPointer(Vec2(150, 150))), &a->gameObject());
    EXPECT_EQ(ui().raycast(canvas->canvasToPointer(Vec2(50, 50))), nullptr);
    clickAtCanvas(Vec2(400, 200));
    EXPECT_EQ(takeLog(), (Log{"enter B", "click B"}));
    clickAtCanvas(Vec2(150, 150));
    // The pointer was still over B from the first click, so B is left before A is entered.
    EXPECT_EQ(takeLog(), (Log{"leave B", "enter A", "click A"}));
}

TEST_F(HitTest, ChildrenDrawOverParentsAndPassTheirHitsUp) {
    Button* card = button("Card", root, {600, 600, 400, 200});
    // A child's rect counts from its parent's corner: 600 + 10 puts the icon at 610..660 on both
    // axes, with its middle at 635.
    GameObject* icon = element("Icon", &card->gameObject(), {10, 10, 50, 50});
    Text* label = element("Label", &card->gameObject(), {100, 0, 300, 200}, false)->addComponent<Text>();
    label->setText("开始");
    // Covers x 950..1000 and y 750..800, so a click at 975, 775 lands in its middle and still
    // inside the card.
    button("Close", &card->gameObject(), {350, 150, 50, 50});

    // An image without a handler takes the hit; its button receives the click.
    Vec2 onIcon(635, 635);
    EXPECT_EQ(ui().raycast(canvas->canvasToPointer(onIcon)), icon);
    EXPECT_EQ(ui().receiverAt(canvas->canvasToPointer(onIcon)), &card->gameObject());
    clickAtCanvas(onIcon);
    EXPECT_EQ(takeLog(), (Log{"enter Card", "click Card"}));
    // Labels are not pointer targets by default: the card's own image is hit under them.
    EXPECT_EQ(ui().raycast(canvas->canvasToPointer(Vec2(800, 700))), &card->gameObject());
    // A button inside a button takes its own clicks only.
    clickAtCanvas(Vec2(975, 775));
    EXPECT_EQ(takeLog(), (Log{"leave Card", "enter Close", "click Close"}));
}

TEST_F(HitTest, HigherSortOrderCanvasesWinThenLaterCreated) {
    Button* menu = button("Menu", root, {0, 0, 400, 400});
    GameObject* root2 = world.createObject("Overlay");
    auto* overlay = root2->addComponent<Canvas>();
    Button* flash = button("Flash", root2, {0, 0, 1920, 1080});
    // Raycasts take pointer coordinates, not canvas ones. Both buttons cover this point, so the
    // result depends on canvas order alone.
    Vec2 p = canvas->canvasToPointer(Vec2(200, 200));

    EXPECT_EQ(ui().raycast(p), &flash->gameObject()) << "equal orders: the later canvas is on top";
    root->setActive(false);
    root->setActive(true);
    EXPECT_EQ(ui().raycast(p), &flash->gameObject()) << "creation order, not the order canvases were last shown";
    overlay->sortOrder = -1;
    EXPECT_EQ(ui().raycast(p), &menu->gameObject());
    // The two orders are compared with each other: 3 against 4 leaves Menu on top, then 3 against
    // 2 brings Flash back. No frame runs in between, so a raycast must read the order as it
    // stands.
    overlay->sortOrder = 3;
    canvas->sortOrder = 4;
    EXPECT_EQ(ui().raycast(p), &menu->gameObject());
    canvas->sortOrder = 2;
    EXPECT_EQ(ui().raycast(p), &flash->gameObject());
    root2->setActive(false);
    EXPECT_EQ(ui().raycast(p), &menu->gameObject()) << "an inactive canvas is not hit";
    EXPECT_EQ(ui().canvasesInDrawOrder(), (std::vector<Canvas*>{canvas}));
}

TEST_F(HitTest, InactiveDisabledAndNonTargetGraphicsLetThePointerThrough) {
    Button* below = button("Below", root, {0, 0, 500, 500});
    // Same rect as Below and drawn over it, so a hit on Below means that Above was skipped. Each
    // state is put back before the next is tried, to test one cause at a time.
    Button* above = button("Above", root, {0, 0, 500, 500});
    Vec2 p = canvas->canvasToPointer(Vec2(250, 250));
    EXPECT_EQ(ui().raycast(p), &above->gameObject());

    above->gameObject().setActive(false);
    EXPECT_EQ(ui().raycast(p), &below->gameObject());
    above->gameObject().setActive(true);
    auto* img = above->gameObject().getComponent<Image>();
    img->setEnabled(false);
    EXPECT_EQ(ui().raycast(p), &below->gameObject());
    img->setEnabled(true);
    img->raycastTarget = false;
    EXPECT_EQ(ui().raycast(p), &below->gameObject());
    img->raycastTarget = true;
    // What the player cannot see takes no press: a clear image, a group faded to nothing.
    img->color.a = 0.0f;
    EXPECT_EQ(ui().raycast(p), &below->gameObject()) << "a clear image lets the pointer through";
    img->color.a = 0.01f;
    EXPECT_EQ(ui().raycast(p), &above->gameObject()) << "a faint image still catches it";
    auto* fade = above->gameObject().addComponent<CanvasGroup>();
    fade->alpha = 0.0f;
    EXPECT_EQ(ui().raycast(p), &below->gameObject()) << "a group at alpha 0 hides its subtree";
    // The image's own alpha is still 0.01, so together they draw at 0.005, which is still enough
    // to catch the pointer.
    fade->alpha = 0.5f;
    EXPECT_EQ(ui().raycast(p), &above->gameObject());

    // A hidden parent hides its whole subtree.
    GameObject* screen = element("Screen", root, {0, 0, 1920, 1080}, false);
    Button* onScreen = button("OnScreen", screen, {0, 0, 500, 500});
    EXPECT_EQ(ui().raycast(p), &onScreen->gameObject());
    // Only the parent is switched off; the button's own flag is left alone.
    screen->setActive(false);
    EXPECT_EQ(ui().raycast(p), &above->gameObject());
}

TEST_F(HitTest, LockedButtonsBlockTheButtonBelowButDoNotClick) {
    button("Below", root, {0, 0, 500, 500});
    Button* locked = button("Locked", root, {0, 0, 500, 500});
    // The lock leaves the button in the hit test, so it takes the press and Below hears nothing.
    locked->interactable = false;
    clickAtCanvas(Vec2(250, 250));
    EXPECT_EQ(takeLog(), (Log{"enter Locked"})) << "hover still reaches a locked button (its tooltip)";
    EXPECT_EQ(locked->state(), Button::State::Disabled);
    EXPECT_FALSE(locked->pressed());

    locked->interactable = true;
    clickAtCanvas(Vec2(250, 250));
    // The pointer never left the button, so unlocking it brings no second enter.
    EXPECT_EQ(takeLog(), (Log{"click Locked"}));
}

TEST_F(HitTest, OpacityGroupsLockFadeAndPassThrough) {
    Button* below = button("Below", root, {0, 0, 500, 500});
    GameObject* window = element("Window", root, {0, 0, 1920, 1080}, false);
    auto* group = window->addComponent<CanvasGroup>();
    GameObject* inner = element("Inner", window, {0, 0, 1920, 1080}, false);
    auto* innerGroup = inner->addComponent<CanvasGroup>();
    Button* save = button("Save", inner, {0, 0, 500, 500});

    // The lock sits on the outer group, two levels above the button, whose own interactable flag
    // stays true. isInteractable has to take the groups above into account.
    group->interactable = false;
    EXPECT_FALSE(save->isInteractable());
    clickAtCanvas(Vec2(250, 250));
    EXPECT_EQ(takeLog(), (Log{"enter Save"})) << "a locked group still blocks what lies below it";
    EXPECT_FALSE(ui().clickButton(&save->gameObject()));

    group->interactable = true;
    // Hits now skip everything under the window, so the same point reaches Below although Save is
    // still drawn over it.
    group->blocksRaycasts = false;
    EXPECT_TRUE(save->isInteractable()) << "not blocking raycasts does not lock";
    clickAtCanvas(Vec2(250, 250));
    EXPECT_EQ(takeLog(), (Log{"leave Save", "enter Below", "click Below"}));
    group->setEnabled(false);
    EXPECT_EQ(ui().raycast(canvas->canvasToPointer(Vec2(250, 250))), &save->gameObject())
        << "a disabled group counts for nothing";

    // The group counts again and still lets rays through, but the checks from here on read only
    // alpha.
    group->setEnabled(true);
    group->alpha = 0.5f;
    innerGroup->alpha = 0.4f;
    save->gameObject().getComponent<Image>()->color.a = 0.5f;
    // Group alphas multiply up the tree: 0.5 * 0.4 = 0.2. The image's own 0.5 is not part of this,
    // and drawColor multiplies it in to give 0.1.
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(save->gameObject()), 0.2f);
    EXPECT_FLOAT_EQ(save->gameObject().getComponent<Image>()->drawColor().a, 0.1f);
    EXPECT_FLOAT_EQ(below->gameObject().getComponent<Image>()->drawColor().a, 1.0f);
    // The 3.0 counts as 1, so the product is 0.5 * 1 = 0.5.
    innerGroup->alpha = 3.0f;
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(save->gameObject()), 0.5f) << "alpha clamps to [0, 1]";
}

TEST_F(HitTest, ClickNeedsDownAndUpOverTheSameReceiverAndAnswersInThatFrame) {
    Button* a = button("A", root, {0, 0, 200, 200});
    Button* b = button("B", root, {400, 0, 200, 200});
    pointerOver(&a->gameObject(), false);
    pointerOver(&a->gameObject(), true);
    EXPECT_TRUE(a->pressed());
    EXPECT_EQ(a->state(), Button::State::Pressed);
    EXPECT_EQ(ui().pressed(), &a->gameObject());
    // The button is still held here. Hover moves on to B, while the press stays with A until
    // release.
    pointerOver(&b->gameObject(), true);
    EXPECT_EQ(a->state(), Button::State::Normal) << "pressed but not under the pointer";
    EXPECT_EQ(b->state(), Button::State::Highlighted);
    pointerOver(&b->gameObject(), false);
    EXPECT_FALSE(a->pressed());
    EXPECT_EQ(takeLog(), (Log{"enter A", "leave A", "enter B"})) << "no click: released over another button";

    // Pressed on nothing, released over a button: no click either.
    pointerAtCanvas(Vec2(1000, 1000), true);
    pointerOver(&a->gameObject(), false);
    EXPECT_EQ(takeLog(), (Log{"leave B", "enter A"}));

    // A press held while moving off and back still clicks on release over the same button.
    pointerOver(&a->gameObject(), true);
    pointerAtCanvas(Vec2(1000, 1000), true);
    pointerOver(&a->gameObject(), true);
    // Queues the release by hand and runs a single frame, so a click that came one frame late
    // would be missing from the log.
    world.input().queuePointer(canvas->canvasToPointer(Vec2(100, 100)), false);
    driver.runFrame();
    EXPECT_EQ(takeLog(), (Log{"leave A", "enter A", "click A"})) << "the click lands in the frame of the release";
}

TEST_F(HitTest, PointerHandlersGetDownDragUpWhereverThePointerGoes) {
    GameObject* paletteObj = element("Palette", root, {100, 100, 300, 300});
    paletteObj->addComponent<Palette>()->log = &log;
    pointerAtCanvas(Vec2(150, 160), true);
    pointerAtCanvas(Vec2(170, 180), true);
    // Far outside the palette, which ends at 400 on both axes. Drag and up still go to the object
    // that took the press, but no click follows a release out here.
    pointerAtCanvas(Vec2(900, 800), true);
    pointerAtCanvas(Vec2(900, 800), false);
    EXPECT_EQ(takeLog(), (Log{"down 150,160", "drag 170,180", "drag 900,800", "up 900,800"}));
    clickAtCanvas(Vec2(200, 200));
    // Up comes before click, and there is no drag because the pointer did not move while held.
    EXPECT_EQ(takeLog(), (Log{"down 200,200", "up 200,200", "click palette"}));
}

TEST_F(HitTest, EnterAndLeaveFollowThePointerAndVanishingButtons) {
    Button* a = button("A", root, {0, 0, 200, 200});
    // Covers x 150..350, so it shares x 150..200 with A.
    Button* b = button("B", root, {150, 0, 200, 200});
    pointerAtCanvas(Vec2(1000, 1000), false);
    pointerAtCanvas(Vec2(50, 50), false);
    // Moving within A must not log a second enter.
    pointerAtCanvas(Vec2(60, 50), false);
    pointerAtCanvas(Vec2(175, 50), false);  // the overlap: B is on top
    pointerAtCanvas(Vec2(1000, 1000), false);
    EXPECT_EQ(takeLog(), (Log{"enter A", "leave A", "enter B", "leave B"}));
    EXPECT_EQ(ui().hovered(), nullptr);

    pointerAtCanvas(Vec2(50, 50), false);
    EXPECT_TRUE(a->hovered());
    a->gameObject().setActive(false);
    // The pointer rests, so the leave has to come from the frame looking at the scene again.
    driver.runFrame();
    EXPECT_EQ(takeLog(), (Log{"enter A", "leave A"})) << "hiding a hovered button sends leave";

    // A button destroyed under a held press: leave when it goes, nothing after it is freed.
    pointerAtCanvas(Vec2(300, 50), true);
    EXPECT_EQ(ui().pressed(), &b->gameObject());
    // Don't use b past this point; the checks below ask ui() instead.
    world.destroy(&b->gameObject());
    driver.runFrame();
    EXPECT_EQ(ui().pressed(), nullptr) << "a destroyed receiver is forgotten";
    EXPECT_EQ(ui().hovered(), nullptr);
    // The release finds no receiver left, so it adds neither a click nor a second leave.
    pointerAtCanvas(Vec2(300, 50), false);
    EXPECT_EQ(takeLog(), (Log{"enter B", "leave B"}));
}

TEST_F(HitTest, DirectClickAndHoverHonourLocks) {
    Button* start = button("Start Button", root, {0, 0, 200, 200});
    GameObject* label = element("Text", &start->gameObject(), {0, 0, 200, 200}, false);
    EXPECT_TRUE(ui().clickButton(&start->gameObject()));
    // clickButton does not climb to a parent button, unlike hover() further down.
    EXPECT_FALSE(ui().clickButton(label)) << "only an object with a Button clicks";
    EXPECT_FALSE(ui().clickButton(nullptr));
    // Locked, inactive and disabled are each tried alone and then undone. The log must end with
    // the one click from the start, so a refused click leaves no trace.
    start->interactable = false;
    EXPECT_FALSE(ui().clickButton(&start->gameObject()));
    start->interactable = true;
    start->gameObject().setActive(false);
    EXPECT_FALSE(ui().clickButton(&start->gameObject()));
    start->gameObject().setActive(true);
    start->setEnabled(false);
    EXPECT_FALSE(ui().clickButton(&start->gameObject()));
    start->setEnabled(true);
    EXPECT_EQ(takeLog(), (Log{"click Start Button"}));

    // hover() reaches the button through its label and holds while the pointer stays put.
    pointerAtCanvas(Vec2(1000, 1000), false);
    ui().hover(label);
    EXPECT_EQ(ui().hovered(), &start->gameObject());
    driver.runFrames(3);
    EXPECT_TRUE(start->hovered());
    // A move of one unit is enough to hand hover back to the real pointer, which is over nothing.
    pointerAtCanvas(Vec2(1001, 1000), false);
    EXPECT_FALSE(start->hovered());
    ui().hover(&start->gameObject());
    // Passing null ends the hover at once: the leave is logged without a frame being run.
    ui().hover(nullptr);
    EXPECT_EQ(takeLog(), (Log{"enter Start Button", "leave Start Button", "enter Start Button", "leave Start Button"}));
}

TEST_F(HitTest, ButtonsTaggedButtonLockAsAGroup) {
    GameObject* setup = element("Setup Screen", root, {0, 0, 1920, 1080}, false);
    Button* b60 = button("60m", setup, {0, 0, 100, 100});
    Button* b100 = button("100m", setup, {100, 0, 100, 100});
    Button* hidden = button("Hidden", setup, {200, 0, 100, 100});
    Button* untagged = button("Other", setup, {300, 0, 100, 100});
    for (Button* b : {b60, b100, hidden}) b->gameObject().setTag("Button");
    hidden->gameObject().setActive(false);

    EXPECT_EQ(setup->getComponentsInChildren<Button>(true).size(), 4u) << "inactive buttons are found too";
    EXPECT_EQ(setup->getComponentsInChildren<Button>(false).size(), 3u);

    // Lock every shown "Button", as screen transitions do.
    std::vector<GameObject*> locked = world.findObjectsWithTag("Button");
    for (GameObject* o : locked) o->getComponent<Button>()->interactable = false;
    EXPECT_EQ(locked.size(), 2u);
    clickAtCanvas(RectLayout::rectOf(b60->gameObject()).center());
    EXPECT_FALSE(ui().clickButton(&b100->gameObject()));
    EXPECT_TRUE(ui().clickButton(&untagged->gameObject()));
    // Goes through the saved list rather than searching again, so exactly the buttons that were
    // locked are unlocked.
    for (GameObject* o : locked) o->getComponent<Button>()->interactable = true;
    EXPECT_TRUE(ui().clickButton(&b100->gameObject()));
    // 60m was locked when clicked, so it logs only the enter. Direct clicks do not move the hover,
    // so the other two log no enter.
    EXPECT_EQ(takeLog(), (Log{"enter 60m", "click Other", "click 100m"}));
}

TEST_F(HitTest, PointerHandledBeforeThePhysicsStepsIsNotHandledAgain) {
    // A frame driver may route the pointer before the physics steps; the end of the frame
    // must then leave that frame's pointer alone.
    GameObject* paletteObj = element("Palette", root, {100, 100, 300, 300});
    paletteObj->addComponent<Palette>()->log = &log;
    int early = 0;
    // The callback holds a reference to a local, so the driver must not run it after this test
    // body ends.
    driver.setBeforeStep([&](uint64_t) {
        ++early;
        ui().processPointer();
    });
    clickAtCanvas(Vec2(200, 200));
    // Shows that the early routing really ran during the click; without it the log check below
    // could pass for the wrong reason.
    EXPECT_GE(early, 3);
    EXPECT_EQ(takeLog(), (Log{"down 200,200", "up 200,200", "click palette"}));
}

// No pointer has come (a headless run): nothing is hovered, even what covers the place a
// pointer would start at. Once one comes, a button shown under it while it rests is entered.
TEST_F(HitTest, NothingIsHoveredBeforeAPointerComesThenHoverFollowsTheScene) {
    Button* all = button("All", root, {0, 0, 1920, 1080});
    driver.runFrames(5);
    EXPECT_EQ(ui().hovered(), nullptr);
    EXPECT_TRUE(takeLog().empty());

    // A pointer at 0, 0 that was really queued counts, even though it has not moved from anywhere.
    world.input().queuePointer(Vec2(0.0f), false);
    driver.runFrame();
    EXPECT_TRUE(all->hovered());
    Button* top = button("Top", root, {0, 0, 1920, 1080});
    // No pointer input is queued for this frame; the new button is entered only because hover is
    // worked out again.
    driver.runFrame();
    EXPECT_TRUE(top->hovered()) << "the pointer did not move, the scene did";
    EXPECT_EQ(takeLog(), (Log{"enter All", "leave All", "enter Top"}));
}
