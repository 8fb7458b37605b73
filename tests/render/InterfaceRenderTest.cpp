// The interface drawn off-screen over a black window: rounded sprites, button states,
// opacity groups, fills, rich text runs, the caret and the open drop-down list.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/app/FrameDriver.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using rendertest::near;

namespace {

// Draws small canvases off-screen and judges them by their pixels, by the renderer's glyph counts
// or against another picture. The fixture gives each test a new World with one Canvas; element,
// image and label put centred children on it, and shot draws the world as it stands at that
// moment, so a change to a component shows in the next shot. Sizes are set in canvas pixels and
// pictures are read in window pixels, half as many each way. The glyph counts belong to the shared
// renderer, so they are read right after the shot they describe.
const Color BLACK(0, 0, 0);
const Color BLUE(0.1843f, 0.4196f, 1.0f);  // the primary button colour
// The centre is window pixel (480, 270), so a centred box w canvas pixels wide runs from x = 480 -
// w/4 to 480 + w/4.
constexpr int W = 960, H = 540;             // half the reference canvas: 1 window pixel = 2 canvas pixels

class InterfaceRender : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so the tests can use canvas and the renderer
        // without checking for them.
        if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
        world = std::make_unique<engine::World>();
        canvas = world->createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
    }
    // An element of `size` canvas pixels centred on the canvas.
    GameObject* element(const std::string& name, Vec2 size, GameObject* parent = nullptr) {
        // Without a parent the element goes on the canvas; with one it is centred on that parent
        // instead.
        GameObject* o = world->createObject(name, parent ? parent : canvas);
        o->addComponent<engine::RectLayout>()->placeAt(Vec2(0.5f), Vec2(0.0f), size);
        return o;
    }
    engine::Image* image(const std::string& name, Vec2 size, const Color& c, const std::string& sprite = "") {
        auto* img = element(name, size)->addComponent<engine::Image>();
        img->color = c;
        img->sprite = sprite;
        return img;
    }
    // White on a black window, so the brightness of a pixel tells how much of it the glyphs cover.
    engine::Text* label(const std::string& text, Vec2 size, float fontSize) {
        auto* t = element("Label", size)->addComponent<engine::Text>();
        t->setText(text);
        t->fontSize = fontSize;
        t->color = engine::COLOR_WHITE;
        t->alignment = engine::Text::Alignment::MiddleCenter;
        return t;
    }
    rendertest::Picture shot(const std::string& name) { return rendertest::draw(*world, W, H, name); }
    // Pixels in the window of the centred element's box of `size` canvas pixels: half the size.
    std::unique_ptr<engine::World> world;
    // Belongs to world: whoever replaces the world has to set this again, as the old object goes
    // with it.
    GameObject* canvas = nullptr;
};

TEST_F(InterfaceRender, PanelSpriteHasRoundedCornersAndSquareEdges) {
    image("Panel", Vec2(800, 400), BLUE, "panel");
    auto p = shot("panel");
    // The panel covers window pixels 280..680 × 170..370.
    EXPECT_TRUE(near(p.at(480, 270), BLUE, 0.02f));
    EXPECT_TRUE(near(p.at(282, 270), BLUE, 0.05f)) << "the middle of the left edge is filled";
    // One pixel in from the left and top edges, where a square corner would be filled. The wide
    // tolerance under EXPECT_FALSE asks for a clear difference, not a slightly blended blue.
    EXPECT_FALSE(near(p.at(281, 171), BLUE, 0.2f)) << "the corner is cut round";
}

TEST_F(InterfaceRender, PlainImageIsSquareToItsCorner) {
    image("Block", Vec2(800, 400), BLUE);
    // The same pixel that the panel sprite leaves clear, here filled.
    EXPECT_TRUE(near(shot("block").at(281, 171), BLUE, 0.05f));
}

TEST_F(InterfaceRender, PressedButtonShrinksAndDarkens) {
    engine::Image* img = image("Button", Vec2(800, 400), BLUE, "button");
    auto* b = img->gameObject().addComponent<engine::Button>();
    auto normal = shot("button_normal");
    b->onPointerEnter();
    // The middle of the canvas in canvas pixels, which is the middle of the button.
    b->onPointerDown(Vec2(960, 540));
    ASSERT_EQ(b->state(), engine::Button::State::Pressed);
    auto pressed = shot("button_pressed");
    // 96 % of 400 window pixels is 384: eight pixels inside the left edge are now clear.
    EXPECT_TRUE(near(normal.at(284, 270), BLUE, 0.05f));
    // The shrink clears x 280 to 288 on the left; 284 is the middle of that strip, well away from
    // both edges.
    EXPECT_TRUE(near(pressed.at(284, 270), BLACK, 0.05f)) << pressed.at(284, 270).toHex();
    const Color c = pressed.at(480, 270);
    // The centre stays covered at either size, so a change here comes from the tint and not from
    // the shrinking.
    EXPECT_LT(c.b, BLUE.b - 0.05f) << "darker while pressed: " << c.toHex();
}

TEST_F(InterfaceRender, LockedButtonIsGreyAndHalfTransparent) {
    engine::Image* img = image("Button", Vec2(800, 400), BLUE, "button");
    img->gameObject().addComponent<engine::Button>()->interactable = false;
    const Color c = shot("button_locked").at(480, 270);
    // Equal red and blue mean the tint has replaced the colour: BLUE itself has 0.18 against 1.0.
    EXPECT_NEAR(c.r, c.b, 0.02f) << "grey: " << c.toHex();
    EXPECT_LT(c.b, 0.5f) << "half transparent over black";
    // The lower bound makes sure that the button is still drawn at all.
    EXPECT_GT(c.b, 0.1f);
}

TEST_F(InterfaceRender, OpacityGroupFadesItsSubtree) {
    engine::Image* img = image("Panel", Vec2(800, 400), Color(1, 1, 1, 1));
    // The group sits on the canvas and not on the image, so the image has to take its opacity from
    // above: white at 0.5 over black gives 0.5.
    canvas->addComponent<engine::CanvasGroup>()->alpha = 0.5f;
    const Color c = shot("group").at(480, 270);
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    (void)img;
}

TEST_F(InterfaceRender, HorizontalFillShowsOnlyItsShareFromTheLeft) {
    engine::Image* img = image("Bar", Vec2(800, 100), BLUE);
    img->type = engine::Image::Type::Filled;
    // The bar runs from x 280 to 680, so a quarter ends at 380: 300 lies inside it and 420 beyond.
    // Direction and origin are not set, so the test relies on their defaults being horizontal and
    // left.
    img->setFillAmount(0.25f);
    auto p = shot("fill");
    EXPECT_TRUE(near(p.at(300, 270), BLUE, 0.03f));
    EXPECT_TRUE(near(p.at(420, 270), BLACK, 0.03f)) << "past a quarter of the bar";
}

TEST_F(InterfaceRender, RichTextRunsKeepTheirColoursAndNoTagIsDrawn) {
    engine::Text* t = label("<color=red>红红红红</color><color=#0000ff>蓝蓝蓝蓝</color>", Vec2(1800, 200), 100.0f);
    auto p = shot("richtext");
    // Four characters of like width in each run put the change of colour at the middle, x 480. The
    // left box covers x 240 to 480 and the right one 480 to 720; the means also count the black
    // around the strokes, hence the low thresholds.
    const Color left = p.mean(0.25f, 0.4f, 0.5f, 0.6f), right = p.mean(0.5f, 0.4f, 0.75f, 0.6f);
    EXPECT_GT(left.r, 0.05f);
    EXPECT_LT(left.b, 0.02f);
    EXPECT_GT(right.b, 0.05f);
    EXPECT_LT(right.r, 0.02f);
    EXPECT_EQ(rendertest::renderer()->stats().glyphs, 8) << "eight characters, no tag text";
    EXPECT_EQ(t->plainText(), "红红红红蓝蓝蓝蓝");
}

TEST_F(InterfaceRender, SizeAndBoldRunsCoverMoreOfTheLabel) {
    engine::Text* t = label("Sprint 100m", Vec2(1800, 400), 40.0f);
    const float small = shot("size_small").share(engine::COLOR_WHITE, 0.5f);
    // The tag's size takes the place of the label's own 40. Twice the size covers about four times
    // the area, so the factor of three below leaves room for rounding at the edges.
    t->setText("<size=80>Sprint 100m</size>");
    const float large = shot("size_large").share(engine::COLOR_WHITE, 0.5f);
    t->setText("<b><size=80>Sprint 100m</size></b>");
    const float bold = shot("size_bold").share(engine::COLOR_WHITE, 0.5f);
    EXPECT_GT(large, small * 3.0f);
    EXPECT_GT(bold, large * 1.1f);
}

TEST_F(InterfaceRender, LabelWidthAsDrawnMatchesTheMeasuredWidth) {
    engine::Text* t = label("100m 短跑决赛 9.58 s", Vec2(1800, 200), 64.0f);
    t->alignment = engine::Text::Alignment::MiddleLeft;
    auto p = shot("measure");
    const Vec2 size = t->preferredSize();
    // Finds the rightmost column with a pixel more than half lit. The label's box covers rows 220
    // to 320, so the rows scanned leave 20 spare on each side.
    int last = 0;
    for (int x = 0; x < W; ++x)
        for (int y = 200; y < 340; ++y)
            if (p.at(x, y).r > 0.5f) last = std::max(last, x);
    // The label starts at canvas x 60 (window 30) and ends where the metrics say, give or
    // take the last glyph's side bearing.
    EXPECT_NEAR(float(last), 30.0f + size.x * 0.5f, 6.0f);
}

TEST_F(InterfaceRender, UnknownCharactersAreCountedAsMissingGlyphs) {
    // U+0378 is unassigned in Unicode, so fonts have no character to draw for it. The escape takes
    // exactly four digits, which leaves the B as a letter of its own.
    label("A\u0378B", Vec2(800, 200), 64.0f);
    shot("missing");
    EXPECT_EQ(rendertest::renderer()->stats().missingGlyphs, 1);
    // Only A and B count as glyphs; the missing one is counted apart.
    EXPECT_EQ(rendertest::renderer()->stats().glyphs, 2);
}

// A label drawn again after each change shows exactly what a label made that way from the
// start shows: nothing of its earlier layout is kept past a change.
TEST_F(InterfaceRender, ChangedLabelRedrawsAsAFreshLabelWould) {
    using Change = void (*)(engine::Text&, engine::RectLayout&);
    // The same function changes the used label and the fresh one, so both must end in the same
    // state. The lambdas capture nothing, as a plain function pointer requires.
    const struct {
        const char* name;
        Change change;
    } changes[] = {
        {"text", [](engine::Text& t, engine::RectLayout&) { t.setText("Sprint 200m"); }},
        {"colour", [](engine::Text& t, engine::RectLayout&) { t.color = Color(1.0f, 0.2f, 0.1f); }},
        {"size", [](engine::Text& t, engine::RectLayout&) { t.fontSize = 72.0f; }},
        {"alignment", [](engine::Text& t, engine::RectLayout&) { t.alignment = engine::Text::Alignment::LowerRight; }},
        {"rich runs", [](engine::Text& t, engine::RectLayout&) { t.setText("<b>Sprint</b> <color=#00ff00>100m</color>"); }},
        {"line spacing", [](engine::Text& t, engine::RectLayout&) {
             // Line spacing shows only between lines, so this case needs a text of two.
             t.setText("Sprint\n100m");
             t.lineSpacing = 1.6f;
         }},
        {"rect", [](engine::Text&, engine::RectLayout& r) { r.placeAt(Vec2(0.5f), Vec2(120.0f, -60.0f), Vec2(900, 300)); }},
    };
    // Takes the world and parent as arguments because the label helper above can only build on the
    // fixture's canvas.
    auto makeLabel = [&](engine::World& w, GameObject* parent) {
        GameObject* o = w.createObject("Label", parent);
        auto* r = o->addComponent<engine::RectLayout>();
        r->placeAt(Vec2(0.5f), Vec2(0.0f), Vec2(900, 300));
        auto* t = o->addComponent<engine::Text>();
        t->setText("Sprint 100m");
        t->fontSize = 48.0f;
        t->color = engine::COLOR_WHITE;
        t->alignment = engine::Text::Alignment::MiddleCenter;
        return std::pair{t, r};
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // A new world for each change keeps earlier labels out of the picture; canvas has to be
        // set anew with it.
        world = std::make_unique<engine::World>();
        canvas = world->createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        auto [t, r] = makeLabel(*world, canvas);
        const auto before = shot("changed_before").rgba;
        EXPECT_TRUE(shot("changed_again").rgba == before) << "an unchanged label draws the same";
        c.change(*t, *r);
        const auto changed = shot("changed_after").rgba;
        // Without a visible effect the comparison with the fresh label would prove nothing.
        EXPECT_TRUE(changed != before);

        engine::World fresh;
        GameObject* freshCanvas = fresh.createObject("Canvas");
        freshCanvas->addComponent<engine::Canvas>();
        auto [ft, fr] = makeLabel(fresh, freshCanvas);
        // Changed before its first draw, so this label has no earlier layout that could linger. It
        // is drawn directly because shot draws only the fixture's world.
        c.change(*ft, *fr);
        EXPECT_TRUE(rendertest::draw(fresh, W, H, "changed_fresh").rgba == changed) << "as a fresh label draws";
    }
}

TEST_F(InterfaceRender, FocusedInputFieldBlinksACaretAfterItsText) {
    GameObject* fieldObj = element("Name Field", Vec2(800, 120));
    auto* t = element("Text", Vec2(800, 120), fieldObj)->addComponent<engine::Text>();
    t->fontSize = 48.0f;
    t->color = engine::COLOR_WHITE;
    t->alignment = engine::Text::Alignment::MiddleLeft;
    auto* field = fieldObj->addComponent<engine::InputField>();
    field->textComponent = t;
    field->setText("Bolt");
    engine::FrameDriver driver(*world);
    driver.runFrame();
    const float unfocused = shot("caret_none").share(engine::COLOR_WHITE, 0.3f);
    field->activate();
    ASSERT_TRUE(field->isFocused());
    // The caret shows for the first half of every real second.
    const float on = shot("caret_on").share(engine::COLOR_WHITE, 0.3f);
    // No frame runs between activate and the caret_on shot, so these thirty alone must carry the
    // clock into the dark half of the second; at sixty frames a second they make half a second.
    driver.runFrames(30);
    const float off = shot("caret_off").share(engine::COLOR_WHITE, 0.3f);
    EXPECT_GT(on, unfocused) << "the caret shows";
    // Exact equality is meant: with the caret off, focus may leave no other trace among the white
    // pixels.
    EXPECT_EQ(off, unfocused) << "and blinks off";
}

TEST_F(InterfaceRender, OpenDropDownDrawsItsOptionsBelowTheControl) {
    GameObject* o = element("Display Dropdown", Vec2(500, 80));
    // Canvas y grows upwards, so this lifts the control to canvas y 700..780, window rows
    // 150..190, and leaves room for the list below.
    o->getComponent<engine::RectLayout>()->anchoredPosition = Vec2(0, 200);
    o->addComponent<engine::Image>()->color = BLUE;
    auto* d = o->addComponent<engine::Dropdown>();
    d->setOptions({"Full screen", "Windowed"});
    auto closed = shot("dropdown_closed");
    d->show();
    ASSERT_TRUE(d->isExpanded());
    auto open = shot("dropdown_open");
    // The list rows lie under the control: canvas y 620..460, window rows 230..310.
    EXPECT_TRUE(near(closed.at(480, 250), BLACK, 0.02f));
    // The box spans x 384 to 576 and rows 238 to 302, inside the list. Red is measured because
    // BLUE has only 0.18 of it, so the control's own colour could not pass for the light list.
    EXPECT_GT(open.mean(0.4f, 0.44f, 0.6f, 0.56f).r, 0.4f) << "a light list with dark text";
}

}  // namespace

TEST_F(InterfaceRender, PadlockSpriteHasABodyAShackleAndAKeyhole) {
    // 400 canvas pixels square: window pixels 380..580 × 170..370 (y down), the texture's
    // fractions measured from the lower-left corner.
    image("Padlock", Vec2(400, 400), engine::COLOR_WHITE, "padlock");
    auto p = shot("padlock");
    // Turns texture fractions into window pixels, flipping v because window rows count downwards:
    // (0.25, 0.3) becomes x 430, y 310.
    auto at = [&p](float u, float v) { return p.at(int(380 + u * 200), int(370 - v * 200)); };
    const Color white = engine::COLOR_WHITE;
    EXPECT_TRUE(near(at(0.25f, 0.3f), white, 0.05f)) << "the body";
    EXPECT_TRUE(near(at(0.75f, 0.15f), white, 0.05f)) << "the body";
    EXPECT_TRUE(near(at(0.5f, 0.78f), white, 0.05f)) << "the top of the shackle";
    EXPECT_TRUE(near(at(0.3f, 0.6f), white, 0.05f)) << "a leg of the shackle";
    EXPECT_TRUE(near(at(0.5f, 0.65f), BLACK, 0.05f)) << "the opening under the shackle";
    EXPECT_TRUE(near(at(0.5f, 0.36f), BLACK, 0.05f)) << "the keyhole";
    EXPECT_TRUE(near(at(0.5f, 0.95f), BLACK, 0.05f)) << "above the shackle";
    EXPECT_TRUE(near(at(0.05f, 0.3f), BLACK, 0.05f)) << "beside the body";
    // The same column as the leg tested above, x 440, near the bottom of the sprite: a leg running
    // on through the body would show here.
    EXPECT_TRUE(near(at(0.3f, 0.02f), BLACK, 0.05f)) << "under the body: the legs end inside it";
}
