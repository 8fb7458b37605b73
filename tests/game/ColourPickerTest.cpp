// The character creator's colour picker: the palette texel under the pointer becomes the
// chosen layer's colour on the preview racer.
#include <gtest/gtest.h>

#include "LooksTestWorld.h"
#include "engine/app/FrameDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/assets/MeshBuilder.h"
#include "game/assets/PaletteTextures.h"
#include "game/attributes/ColorPicker.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using game::ColorPicker;
using game::PlayerAttributes;
using game::RGB;

namespace {

/// A 4 × 2 palette: every texel its own colour; texel (3, 1) is see-through.
std::shared_ptr<engine::Texture> fixtureTexture() {
    auto t = std::make_shared<engine::Texture>("Fixture", 4, 2);
    // Red grows with the column and green with the row, so a wrong texel shows up as a wrong
    // colour. Texel (2, 0), for example, has red 0.667, green 0 and blue 0.6.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) t->setPixel(x, y, Color(float(x) / 3.0f, float(y), 0.2f + 0.2f * float(x), 1.0f));
    // The low alpha lets a test tell the picked colour, which keeps it, from the layer's colour,
    // which must be opaque.
    t->setPixel(3, 1, Color(0.2f, 0.4f, 0.6f, 0.3f));
    return t;
}

/// A 2 × 2 quad in its object's xy plane facing -z, uv (0, 0) at (-1, -1).
std::shared_ptr<engine::Mesh> quadMesh() {
    game::MeshBuilder b;
    // The face points towards -z because the test camera stands at z -6 and looks at the palettes
    // from that side.
    b.quad(Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0), Vec3(0, 0, -1));
    return b.build("Palette Quad");
}

// Sets up a camera, two palette panels and the picker in front of the dressed racer. GoogleTest
// builds a new fixture for each test, so colours, textures and open panels changed in one do not
// reach the next.
struct Picking : ::testing::Test, sprint_test::LooksTestWorld {
    ColorPicker* picker = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* skinPanel = nullptr;
    engine::GameObject* clothingPanel = nullptr;
    engine::GameObject* palette = nullptr;

    Picking() {
        engine::PhysicsWorld::of(world);
        att->setClothing(PlayerAttributes::DEFAULT);
        engine::GameObject* cam = world.createObject("Creator Camera");
        cam->transform().setPosition(Vec3(0.0f, 0.0f, -6.0f));
        camera = cam->addComponent<engine::Camera>();
        skinPanel = world.createObject("Skin Picker");
        clothingPanel = world.createObject("Clothing Picker");
        palette = makePalette("Clothing Palette", clothingPanel, Vec3(0.0f), fixtureTexture());
        // At x 5 the skin quad covers 4 to 6 and the clothing quad covers -1 to 1, so a ray aimed
        // at one cannot meet the other.
        makePalette("Skin Palette", skinPanel, Vec3(5.0f, 0.0f, 0.0f), game::PaletteTextures::skin());
        picker = world.createObject("Color Picker")->addComponent<ColorPicker>();
        picker->camera = camera;
        picker->previewRacer = racer;
        picker->colorPicker_skin = skinPanel;
        // The panel's first child is the skin palette, so it must have been created before this
        // line.
        picker->skinTextureObject = skinPanel->children()[0];
        picker->colorPicker_clothing = clothingPanel;
        picker->clothingTextureObject = palette;
    }

    // Builds a textured quad that can be both seen and hit. A null parent leaves it outside the
    // two panels, as for an object that is no palette.
    engine::GameObject* makePalette(const char* name, engine::GameObject* parent, Vec3 at,
                                    std::shared_ptr<engine::Texture> texture) {
        engine::GameObject* o = world.createObject(name, parent);
        o->transform().setPosition(at);
        auto mesh = quadMesh();
        o->addComponent<engine::MeshRenderer>()->mesh = mesh;
        auto m = std::make_shared<engine::Material>(name);
        m->setMainTexture(std::move(texture));
        o->getComponent<engine::MeshRenderer>()->setMaterial(m);
        // The collider uses the same mesh as the renderer, so the texture coordinates at a hit
        // match the picture shown there.
        o->addComponent<engine::MeshCollider>()->mesh = mesh;
        return o;
    }

    /// Where the centre of texel (x, y) of the fixture appears on screen.
    Vec2 screenOfTexel(int x, int y) const {
        // Turns a texel into a point on the quad: (0, 0) gives (-0.75, -0.5) and (3, 1) gives
        // (0.75, 0.5). Aiming at centres keeps rounding from landing on a neighbouring texel.
        const Vec3 p(-1.0f + 2.0f * (float(x) + 0.5f) / 4.0f, -1.0f + 2.0f * (float(y) + 0.5f) / 2.0f, 0.0f);
        // The projection uses the picker's own viewport, so that pickAt reads the screen position
        // on the same scale.
        const Vec3 s = camera->worldToScreenPoint(palette->transform().transformPoint(p), picker->viewport);
        return Vec2(s.x, s.y);
    }
};

}  // namespace

TEST_F(Picking, TheTexelUnderThePointerColoursTheSelectedLayer) {
    struct Case {
        int x, y;
        const char* article;
    };
    // Eight cases visit every texel once and every layer at least once. The top comes twice, and
    // the second time it takes the texel with low alpha.
    const Case cases[] = {{0, 0, "top"},   {1, 0, "dummy"},    {2, 0, "socks"},  {3, 0, "shoes"},
                          {0, 1, "sleeve"}, {1, 1, "headband"}, {2, 1, "bottoms"}, {3, 1, "top"}};
    const std::shared_ptr<engine::Texture> tex = fixtureTexture();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.article);
        picker->setSelectedArticle(c.article);
        ASSERT_TRUE(picker->pickAt(screenOfTexel(c.x, c.y)));
        const Color texel = tex->getPixel(c.x, c.y);
        // The picked colour is compared with its alpha, so for texel (3, 1) it keeps 0.3 while the
        // layer below is shown at 1.
        EXPECT_EQ(picker->selectedColor, texel);
        EXPECT_EQ(*att->colorOf(c.article), (RGB{texel.r, texel.g, texel.b}));
        const Color shown = att->rendererOf(c.article)->material()->color();
        EXPECT_EQ(shown, Color(texel.r, texel.g, texel.b, 1.0f)) << "layers are opaque whatever the texel's alpha";
    }
}

TEST_F(Picking, MissingThePalettesChangesNothing) {
    picker->setSelectedArticle("top");
    att->topRGB = {0.3f, 0.3f, 0.3f};
    // The grey is applied before the material is noted, because applying the clothing replaces the
    // material and would spoil the later comparison.
    att->setClothing(PlayerAttributes::FROM_THIS);
    const auto material = att->smr_top->material();
    const Color before = picker->selectedColor;

    EXPECT_FALSE(picker->pickAt(Vec2(20.0f, 20.0f))) << "nothing under the corner of the screen";
    // A textured object that is not one of the palettes.
    makePalette("Poster", nullptr, Vec3(-5.0f, 0.0f, 0.0f), fixtureTexture());
    // The ray does meet this quad, which has a mesh collider and a texture, so the refusal comes
    // from its not being one of the picker's two palette objects.
    const Vec3 s = camera->worldToScreenPoint(Vec3(-5.0f, 0.0f, 0.0f), picker->viewport);
    EXPECT_FALSE(picker->pickAt(Vec2(s.x, s.y)));
    EXPECT_EQ(att->topRGB, (RGB{0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(att->smr_top->material(), material) << "the clothing is not applied again";
    EXPECT_EQ(picker->selectedColor, before);
}

TEST_F(Picking, APaletteMustBeHitThroughItsMeshColliderAndCarryATexture) {
    picker->setSelectedArticle("top");
    const Vec2 centre = screenOfTexel(1, 0);
    palette->getComponent<engine::MeshRenderer>()->material()->setMainTexture(nullptr);
    EXPECT_FALSE(picker->pickAt(centre)) << "no texture to read";
    // The texture is put back first, so that the next refusal can only be due to the collider.
    palette->getComponent<engine::MeshRenderer>()->material()->setMainTexture(fixtureTexture());
    palette->getComponent<engine::MeshCollider>()->setEnabled(false);
    auto* box = palette->addComponent<engine::BoxCollider>();
    // The thin box covers the same area as the quad, so the ray still hits the palette object, but
    // through a box instead of a mesh.
    box->size = Vec3(2.0f, 2.0f, 0.1f);
    EXPECT_FALSE(picker->pickAt(centre)) << "a box gives no texture coordinates";
    EXPECT_EQ(att->topRGB, (RGB{1.0f, 1.0f, 1.0f}));
}

// No article is selected in this test. The pick still succeeds and stores its colour, and the new
// material shows that the clothing was applied.
TEST_F(Picking, WithNoLayerChosenThePickColoursNothingButAppliesTheClothingAgain) {
    const auto material = att->smr_top->material();
    ASSERT_TRUE(picker->pickAt(screenOfTexel(2, 1)));
    EXPECT_EQ(picker->selectedColor, fixtureTexture()->getPixel(2, 1));
    // The body is skipped, so the loop says nothing about its colour.
    for (const char* article : game::ClothingManager::ARTICLES)
        if (std::string(article) != "dummy") {
            EXPECT_EQ(*att->colorOf(article), (RGB{1.0f, 1.0f, 1.0f})) << article;
        }
    EXPECT_NE(att->smr_top->material(), material);
}

TEST_F(Picking, OpeningOnePaletteClosesTheOther) {
    // Both panels start out active, so they are closed first to give the opening calls something
    // to change.
    picker->closeColorPicker();
    EXPECT_FALSE(skinPanel->activeSelf());
    EXPECT_FALSE(clothingPanel->activeSelf());
    // The part of the name before the underscore decides which panel opens; the other one is
    // switched off in the same call.
    picker->openColorPicker("skin_3");
    EXPECT_TRUE(picker->colorPickerOpen);
    EXPECT_TRUE(skinPanel->activeSelf());
    EXPECT_FALSE(clothingPanel->activeSelf());
    picker->openColorPicker("clothing_1");
    EXPECT_FALSE(skinPanel->activeSelf());
    EXPECT_TRUE(clothingPanel->activeSelf());
    picker->closeColorPicker();
    EXPECT_FALSE(picker->colorPickerOpen);
    EXPECT_FALSE(clothingPanel->activeSelf());
}

// Goes through the conditions in turn: held but closed, open but not held, then open and held.
// Only the last may change the colour.
TEST_F(Picking, EachFrameItPicksOnlyWhileOpenAndThePointerIsHeld) {
    engine::FrameDriver driver(world);
    picker->closeColorPicker();
    picker->setSelectedArticle("bottoms");
    const Vec2 at = screenOfTexel(3, 0);
    // Pointer input is queued and takes effect in the frame run after it, so each step queues
    // first and then runs one frame.
    world.input().queuePointer(at, true);
    driver.runFrame();
    EXPECT_EQ(att->bottomsRGB, (RGB{1.0f, 1.0f, 1.0f})) << "closed";

    // Opening the palette keeps the layer selected earlier, which is why the later picks still
    // colour the bottoms.
    picker->openColorPicker("clothing_0");
    world.input().queuePointer(at, false);
    driver.runFrame();
    EXPECT_EQ(att->bottomsRGB, (RGB{1.0f, 1.0f, 1.0f})) << "not held";

    world.input().queuePointer(at, true);
    driver.runFrame();
    // Texel (3, 0) has red 1, green 0 and blue 0.8, which cannot be confused with the white the
    // bottoms start with.
    const Color texel = fixtureTexture()->getPixel(3, 0);
    EXPECT_EQ(att->bottomsRGB, (RGB{texel.r, texel.g, texel.b}));
    // Dragging recolours continuously.
    world.input().queuePointer(screenOfTexel(0, 1), true);
    driver.runFrame();
    const Color next = fixtureTexture()->getPixel(0, 1);
    EXPECT_EQ(att->bottomsRGB, (RGB{next.r, next.g, next.b}));
}

TEST_F(Picking, ARandomSchemeColoursEveryLayer) {
    picker->setRandomColors();
    // A colour's HSV value is its largest channel, so a full-value top has one channel at 1
    // whatever its hue.
    const float hi = std::max({att->topRGB[0], att->topRGB[1], att->topRGB[2]});
    EXPECT_NEAR(hi, 1.0f, 1e-5f) << "a vivid top";
    EXPECT_NE(att->dummyRGB, (RGB{0.62f, 0.5f, 0.25f}));
    for (const char* article : game::ClothingManager::ARTICLES) {
        const RGB& c = *att->colorOf(article);
        // Comparing the stored colour with the material's shows that the scheme was applied to the
        // racer, not only written to the attributes.
        EXPECT_EQ(att->rendererOf(article)->material()->color(), Color(c[0], c[1], c[2], 1.0f)) << article;
    }
}

TEST(Palettes, AreOpaqueAndSpanTheirRanges) {
    const auto skin = game::PaletteTextures::skin();
    const auto clothing = game::PaletteTextures::clothing();
    // Every texel of both palettes is visited, and the assertion stops at the first one that is
    // not opaque.
    for (const auto& t : {skin, clothing})
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) ASSERT_EQ(t->getPixel(x, y).a, 1.0f);
    // Skin runs light to dark along u; the clothing field has black at the bottom, white at the top.
    EXPECT_GT(skin->getPixelPoint(0.02f, 0.5f).toHSV().z, skin->getPixelPoint(0.98f, 0.5f).toHSV().z + 0.5f);
    EXPECT_EQ(clothing->getPixelPoint(0.5f, 0.0f), engine::COLOR_BLACK);
    EXPECT_EQ(clothing->getPixelPoint(0.5f, 0.999f), engine::COLOR_WHITE);
    // Halfway between the black bottom and the white top, the clothing field must reach nearly
    // full saturation and value.
    const Vec3 vivid = clothing->getPixelPoint(0.0f, 0.5f).toHSV();
    EXPECT_GT(vivid.y, 0.95f);
    EXPECT_GT(vivid.z, 0.95f);
}
