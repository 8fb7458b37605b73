#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

using namespace engine;

namespace {

void expectRect(const UiRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

}  // namespace

TEST(RectLayout, AnchorsAndPivotPlaceElementsInsideNestedParents) {
    World world;
    GameObject* root = world.createObject("Canvas");
    root->addComponent<Canvas>();
    // A card pinned to the canvas's lower-right corner, pivot at its own lower-right, 48 px in.
    GameObject* card = world.createObject("Card", root);
    auto* cardRect = card->addComponent<RectLayout>();
    cardRect->anchorMin = cardRect->anchorMax = Vec2(1.0f, 0.0f);
    cardRect->pivot = Vec2(1.0f, 0.0f);
    cardRect->anchoredPosition = Vec2(-48.0f, 48.0f);
    cardRect->sizeDelta = Vec2(800.0f, 600.0f);
    expectRect(cardRect->rect(), 1920 - 48 - 800, 48, 800, 600, "point anchors");

    // A body over the card's lower three quarters, 20 px in at the sides and 10 at the
    // bottom, with an off-centre pivot (the offset that keeps those insets moves with it).
    GameObject* body = world.createObject("Body", card);
    auto* bodyRect = body->addComponent<RectLayout>();
    bodyRect->anchorMin = Vec2(0.0f, 0.0f);
    bodyRect->anchorMax = Vec2(1.0f, 0.75f);
    bodyRect->pivot = Vec2(0.25f, 0.8f);
    bodyRect->sizeDelta = Vec2(-40.0f, -10.0f);
    bodyRect->anchoredPosition = Vec2(20.0f * 0.75f - 20.0f * 0.25f, 10.0f * 0.2f);
    expectRect(bodyRect->rect(), 1072 + 20, 48 + 10, 760, 450 - 10, "stretch anchors");

    // A close button at the body's top-right corner, centred on it.
    GameObject* close = world.createObject("Close", body);
    auto* closeRect = close->addComponent<RectLayout>();
    closeRect->anchorMin = closeRect->anchorMax = Vec2(1.0f, 1.0f);
    closeRect->sizeDelta = Vec2(64.0f, 32.0f);
    expectRect(closeRect->rect(), 1092 + 760 - 32, 58 + 440 - 16, 64, 32, "point anchor, centred pivot");

    // An object without a RectLayout covers its parent; its children measure from it.
    GameObject* group = world.createObject("Group", close);
    GameObject* icon = world.createObject("Icon", group);
    auto* iconRect = icon->addComponent<RectLayout>();
    iconRect->stretch(Vec2(4.0f), Vec2(4.0f));
    EXPECT_EQ(RectLayout::rectOf(*group), closeRect->rect());
    expectRect(iconRect->rect(), 1820 + 4, 482 + 4, 56, 24, "through a plain object");

    // Moving the card moves everything under it.
    cardRect->anchoredPosition.x -= 100.0f;
    EXPECT_NEAR(iconRect->rect().x, 1724.0f, 1e-3f);
}

TEST(RectLayout, StretchWithInsetsAndSetCanvasRectRoundTrip) {
    World world;
    GameObject* root = world.createObject("Canvas");
    root->addComponent<Canvas>();
    GameObject* panel = world.createObject("Panel", root);
    auto* pr = panel->addComponent<RectLayout>();
    for (Vec2 pivot : {Vec2(0.5f), Vec2(0.0f, 1.0f), Vec2(0.9f, 0.1f)}) {
        pr->pivot = pivot;
        pr->stretch(Vec2(48.0f, 30.0f), Vec2(10.0f, 20.0f));
        expectRect(pr->rect(), 48, 30, 1920 - 58, 1080 - 50, "stretch with insets");
    }

    GameObject* item = world.createObject("Item", panel);
    auto* ir = item->addComponent<RectLayout>();
    const UiRect targets[] = {{100, 200, 300, 40}, {0, 0, 1, 1}, {-50, 900, 2000, 10}};
    struct Anchors {
        Vec2 min, max, pivot;
    };
    const Anchors anchors[] = {{Vec2(0.5f), Vec2(0.5f), Vec2(0.5f)},
                               {Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f)},
                               {Vec2(0.1f, 0.2f), Vec2(0.7f, 0.9f), Vec2(0.3f, 0.6f)}};
    for (const Anchors& a : anchors)
        for (const UiRect& t : targets) {
            ir->anchorMin = a.min;
            ir->anchorMax = a.max;
            ir->pivot = a.pivot;
            ir->setCanvasRect(t);
            expectRect(ir->rect(), t.x, t.y, t.width, t.height, "setCanvasRect");
            EXPECT_EQ(ir->anchorMin, a.min) << "anchors are kept";
        }

    ir->anchorMin = Vec2(0.0f);
    ir->anchorMax = Vec2(1.0f, 0.0f);
    ir->pivot = Vec2(0.0f);
    ir->anchoredPosition = Vec2(5.0f, 6.0f);
    ir->setSize(Vec2(100.0f, 50.0f));
    expectRect(ir->rect(), 48 + 5, 30 + 6, 100, 50, "setSize keeps the pivot's place");
}

TEST(Canvas, MapsWindowPointerAndCanvasSpaces) {
    World world;
    auto* canvas = world.createObject("Canvas")->addComponent<Canvas>();
    // Pointer space is y down from the top; canvas space is y up from the bottom.
    EXPECT_EQ(canvas->pointerToCanvas(Vec2(100.0f, 0.0f)), Vec2(100.0f, 1080.0f));
    EXPECT_EQ(canvas->pointerToCanvas(Vec2(0.0f, 1080.0f)), Vec2(0.0f, 0.0f));
    EXPECT_EQ(canvas->canvasToPointer(Vec2(960.0f, 270.0f)), Vec2(960.0f, 810.0f));

    canvas->fitToWindow(Vec2(1280.0f, 720.0f));
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2.0f / 3.0f);
    EXPECT_EQ(canvas->windowOffset, Vec2(0.0f));
    Vec2 p = canvas->windowToPointer(Vec2(640.0f, 720.0f));
    EXPECT_NEAR(p.x, 960.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1080.0f, 1e-3f);

    // A wider window: the canvas fits the height and is centred between bars.
    canvas->fitToWindow(Vec2(2560.0f, 1080.0f));
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
    EXPECT_EQ(canvas->windowOffset, Vec2(320.0f, 0.0f));
    EXPECT_EQ(canvas->windowToPointer(Vec2(320.0f, 10.0f)), Vec2(0.0f, 10.0f));
    canvas->fitToWindow(Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f) << "a minimised window keeps the last fit";

    // A canvas of another size still takes pointers in reference pixels.
    canvas->referenceResolution = Vec2(960.0f, 540.0f);
    EXPECT_EQ(canvas->pointerToCanvas(Vec2(1920.0f, 0.0f)), Vec2(960.0f, 540.0f));
}
