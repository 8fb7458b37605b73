// The clothing catalogue's look-ups and random rules, the creator's clothing picker and the
// preview racer's placement.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "LooksTestWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/app/FrameDriver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "game/attributes/ClothingPicker.h"
#include "game/attributes/PreviewRacerAnimation.h"

using engine::Color;
using engine::Vec3;
using game::ClothingManager;
using game::ClothingPicker;
using game::PlayerAttributes;
using game::PreviewRacerAnimation;
using sprint_test::LooksTestWorld;

// The lower bounds back the indices used by the tests below: shoes mesh 2 needs three shoe meshes
// and top material 1 needs two top materials. Only the article count and the sleeve count are
// exact, because sleeve index 2 has a fixed meaning in the default look.
TEST(ClothingCatalogue, HoldsTheOutfitsTheRulesNeed) {
    LooksTestWorld w;
    const ClothingManager& c = *w.catalogue;
    EXPECT_EQ(c.numberOfArticles, 7);
    EXPECT_GE(c.dummyMeshes.size(), 1u);
    EXPECT_GE(c.topMeshes.size(), 2u);
    EXPECT_GE(c.bottomsMeshes.size(), 2u);
    EXPECT_GE(c.shoesMeshes.size(), 3u);
    EXPECT_GE(c.socksMeshes.size(), 3u);
    EXPECT_GE(c.headbandMeshes.size(), 3u);
    EXPECT_EQ(c.sleeveMeshes.size(), 3u) << "left, right, none: the default look's sleeve 2 is none";
    for (const char* article : ClothingManager::ARTICLES) {
        SCOPED_TRACE(article);
        EXPECT_GE(c.materialList(article)->size(), 2u);
        EXPECT_EQ(c.getMaterial(article, 0)->mainTexture(), nullptr) << "the first material is plain";
    }
    EXPECT_TRUE(c.shader_renderOnTop.drawsOnTop());
}

// Two catalogues are built, one in a drawn world and one in an undrawn world, and compared entry
// by entry. Sizes, order and names must agree, so that an outfit number chosen in one world picks
// the same entry in the other.
TEST(ClothingCatalogue, AWorldNothingDrawsHasTheSameMaterialsWithoutTheirPatterns) {
    LooksTestWorld drawn;
    engine::World headless(5);
    // The world is marked as undrawn before the racer and the catalogue are made, so the materials
    // are created under that setting.
    headless.setDrawn(false);
    engine::GameObject* racer = game::RacerTemplate::build(headless);
    auto* catalogue = headless.createObject("Clothing Manager")->addComponent<ClothingManager>();
    // The fill reads the racer's body renderer, so the racer has to be built first.
    game::ClothingCatalogue::fill(*catalogue, *racer->getComponent<PlayerAttributes>()->smr_dummy);
    int patterned = 0;
    for (const char* article : ClothingManager::ARTICLES) {
        SCOPED_TRACE(article);
        const auto& seen = *drawn.catalogue->materialList(article);
        const auto& unseen = *catalogue->materialList(article);
        // This is an assertion that stops the test, since the loop below indexes both lists by the
        // size of the drawn one.
        ASSERT_EQ(unseen.size(), seen.size()) << "every choice index means the same material";
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(unseen[i]->name(), seen[i]->name());
            EXPECT_EQ(unseen[i]->mainTexture(), nullptr);
            // Counting the patterns on the drawn side keeps the null checks meaningful: if neither
            // world had textures, they would pass without showing a difference.
            if (seen[i]->mainTexture()) ++patterned;
        }
        EXPECT_EQ(catalogue->meshList(article)->size(), drawn.catalogue->meshList(article)->size());
    }
    EXPECT_GT(patterned, 0) << "a drawn world keeps its patterns";
}

// A valid name and index give the very entry in that article's list. A wrong name, a negative
// index or an index equal to the list size gives null instead of being clamped or wrapped, while
// an unknown name has article index -1.
TEST(ClothingCatalogue, LooksUpEntriesByLayerNameAndIndex) {
    LooksTestWorld w;
    const ClothingManager& c = *w.catalogue;
    EXPECT_EQ(c.getMesh("shoes", 2), c.shoesMeshes[2]);
    EXPECT_EQ(c.getMaterial("top", 1), c.topMaterials[1]);
    EXPECT_EQ(c.getMesh("hat", 0), nullptr);
    EXPECT_EQ(c.getMaterial("Top", 0), nullptr) << "names are exact";
    EXPECT_EQ(c.getMesh("top", -1), nullptr);
    EXPECT_EQ(c.getMesh("top", int(c.topMeshes.size())), nullptr);
    EXPECT_EQ(c.getMaterial("sleeve", int(c.sleeveMaterials.size())), nullptr);
    EXPECT_EQ(ClothingManager::articleIndex("headband"), ClothingManager::HEADBAND);
    EXPECT_EQ(ClothingManager::articleIndex(""), -1);
}

// Rules that hold for every outfit are asserted on each draw, while the weightings are checked as
// shares over 8000 draws. The fixed seed makes the sequence repeatable.
TEST(ClothingCatalogue, RandomOutfitsFollowTheStyleRulesAndFavourTheLastEntries) {
    LooksTestWorld w;
    const ClothingManager& c = *w.catalogue;
    engine::Random rng(3);
    const int n = 8000;
    int longStyle = 0, shortStyle = 0, socksLast = 0, headbandLast = 0, shortSleeveLast = 0;
    // The keys are the indices that came up, so each map's size tells how many different ones were
    // drawn.
    std::map<int, int> dummy, shoes, materials;
    for (int i = 0; i < n; ++i) {
        const std::array<int, 7> m = c.getRandomMeshNumbers(rng);
        // The seven numbers follow the order of ARTICLES, so position k is checked against the
        // mesh list of article k.
        for (size_t k = 0; k < 7; ++k) {
            ASSERT_GE(m[k], 0);
            ASSERT_LT(m[k], int(c.meshList(ClothingManager::ARTICLES[k])->size()));
        }
        // Top and bottoms share one style number, which is why testing the top alone is enough to
        // tell long outfits from short ones below.
        ASSERT_EQ(m[ClothingManager::TOP], m[ClothingManager::BOTTOMS]);
        if (m[ClothingManager::TOP] == ClothingManager::LONG_STYLE) {
            ++longStyle;
            // A long outfit must take the last sleeve mesh, which stands for no sleeve.
            ASSERT_EQ(m[ClothingManager::SLEEVE], w.lastMesh("sleeve"));
        } else {
            ASSERT_EQ(m[ClothingManager::TOP], ClothingManager::SHORT_STYLE);
            ++shortStyle;
            // The comparison adds 1 or 0, and only short outfits reach it. Long ones have the last
            // sleeve by rule and would inflate the share.
            shortSleeveLast += m[ClothingManager::SLEEVE] == w.lastMesh("sleeve");
        }
        socksLast += m[ClothingManager::SOCKS] == w.lastMesh("socks");
        headbandLast += m[ClothingManager::HEADBAND] == w.lastMesh("headband");
        ++dummy[m[ClothingManager::DUMMY]];
        ++shoes[m[ClothingManager::SHOES]];
        // Material numbers of all seven articles go into one map, so this shows which indices
        // occur at all, not which article drew them.
        for (int x : c.getRandomMaterialNumbers(rng)) ++materials[x];
    }
    // Shares by the rules: long 1/4; socks last 1/2; headband last 3/4; a short outfit's sleeve last 6/7.
    EXPECT_NEAR(double(longStyle) / n, 0.25, 0.03);
    // For a share of one half over 8000 draws the standard deviation is about 0.0056, so a
    // tolerance of 0.03 leaves more than five of them on each side.
    EXPECT_NEAR(double(socksLast) / n, 0.5, 0.03);
    EXPECT_NEAR(double(headbandLast) / n, 0.75, 0.03);
    // The divisor is the number of short outfits, not n. With a quarter of the outfits long, about
    // 6000 are short, and about 5143 of those should have the last sleeve.
    EXPECT_NEAR(double(shortSleeveLast) / shortStyle, 6.0 / 7.0, 0.03);
    EXPECT_EQ(dummy.size(), c.dummyMeshes.size());
    EXPECT_EQ(shoes.size(), c.shoesMeshes.size());
    // The longest material list sets how many different indices the shared map can hold; a list of
    // five, for example, allows 0 to 4.
    size_t most = 0;
    for (const char* article : ClothingManager::ARTICLES) most = std::max(most, c.materialList(article)->size());
    EXPECT_EQ(materials.size(), most) << "every material index is drawn";
}

// Each scheme is checked against the rules that tie the layers' colours together, and a tally then
// shows that the rarer branches really occurred. Layers are compared exactly, so a layer that
// follows another must carry the identical colour value.
TEST(ClothingCatalogue, RandomColoursFollowTheSchemeRules) {
    const Color black = engine::COLOR_BLACK, white = engine::COLOR_WHITE;
    engine::Random rng(9);
    std::map<std::string, int> seen;
    for (int i = 0; i < 4000; ++i) {
        const std::array<Color, 7> c = ClothingManager::getRandomColors(rng);
        for (const Color& x : c) ASSERT_EQ(x.a, 1.0f);
        const engine::Vec3 skin = c[ClothingManager::DUMMY].toHSV();
        ASSERT_GE(skin.x, 0.05f - 1e-4f);
        ASSERT_LE(skin.x, 0.07f + 1e-4f);
        // Saturation and value add up to 1.2: a saturation of 0.2 goes with a value of 1.0, and a
        // saturation of 1.0 with a value of 0.2. The small margins absorb rounding in the colour
        // conversion.
        ASSERT_NEAR(skin.y + skin.z, 1.2f, 1e-4f) << "darker skin is more saturated";
        ASSERT_GE(skin.y, 0.2f - 1e-4f);
        ASSERT_LE(skin.y, 1.0f + 1e-4f);
        const engine::Vec3 top = c[ClothingManager::TOP].toHSV();
        // Full saturation and full value mean the top can be neither white (saturation 0) nor
        // black (value 0). The cases below rely on this to tell a copied top colour from a plain
        // one.
        ASSERT_NEAR(top.y, 1.0f, 1e-4f);
        ASSERT_NEAR(top.z, 1.0f, 1e-4f);

        const Color &t = c[ClothingManager::TOP], &b = c[ClothingManager::BOTTOMS], &sh = c[ClothingManager::SHOES];
        const Color &so = c[ClothingManager::SOCKS], &hb = c[ClothingManager::HEADBAND], &sl = c[ClothingManager::SLEEVE];
        ASSERT_TRUE(b == t || b == black || b == white);
        ASSERT_TRUE(sh == t || sh == b || sh == white);
        ASSERT_TRUE(so == sh || so == white);
        ASSERT_TRUE(hb == t || hb == b || hb == white);
        ASSERT_TRUE(sl == white || sl == t);
        // Black reaches shoes, socks and headband only through the bottoms.
        ASSERT_TRUE(!(sh == black || hb == black) || b == black);
        // Socks copy the shoes or are white, so black socks require black shoes, which in turn
        // require black bottoms.
        ASSERT_TRUE(!(so == black) || sh == black);
        seen[b == black ? "bottoms black" : b == white ? "bottoms white" : "bottoms top"]++;
        if (sh == black) seen["shoes black"]++;
        if (hb == black) seen["headband black"]++;
        if (sl == t) seen["sleeve top"]++;
        // White shoes are left out because socks are then white under either choice, which would
        // not show that the shoe colour was copied.
        if (so == sh && sh != white) seen["socks shoes"]++;
    }
    // Looking up a key that was never counted inserts a zero, so a branch that did not occur fails
    // the check by name.
    for (const char* k : {"bottoms black", "bottoms white", "bottoms top", "shoes black", "headband black",
                          "sleeve top", "socks shoes"})
        EXPECT_GT(seen[k], 0) << k;
    // A third of 4000 is about 1333 schemes, and the tolerance allows 160 either way.
    EXPECT_NEAR(seen["bottoms black"] / 4000.0, 1.0 / 3.0, 0.04);
}

// --- The clothing picker --------------------------------------------------------------

namespace {

// Puts a clothing picker beside the racer of the test world, starting from the default look so
// that the tests know which mesh numbers they leave.
struct Picker : LooksTestWorld {
    ClothingPicker* picker = nullptr;
    Picker() {
        att->setClothing(PlayerAttributes::DEFAULT);
        engine::GameObject* o = world.createObject("Clothing Picker");
        // The object stays inactive while the picker is added, so previewRacer is already set when
        // activation follows.
        o->setActive(false);
        picker = o->addComponent<ClothingPicker>();
        picker->previewRacer = racer;
        o->setActive(true);
    }
};

}  // namespace

TEST(ClothingPicker, FindsThePreviewsAttributesAndCatalogueAtCreation) {
    Picker p;
    EXPECT_EQ(p.picker->att, p.att);
    EXPECT_EQ(p.picker->clothingManager, p.catalogue);
}

TEST(ClothingPicker, CyclingStepsThroughEveryMeshAndWrapsToTheFirst) {
    Picker p;
    for (const char* article : {"top", "bottoms", "shoes", "socks", "headband", "sleeve"}) {
        SCOPED_TRACE(article);
        const int count = int(p.catalogue->meshList(article)->size());
        // This is a reference to the attribute's own field: writing it chooses the starting mesh,
        // and reading it later shows what cycleMesh did.
        int& number = *p.att->meshNumberOf(article);
        // Starting from the last mesh tests the wrap first. With three meshes the number goes from
        // 2 to 0, and the loop then expects 1 and 2.
        number = count - 1;
        p.picker->cycleMesh(article);
        EXPECT_EQ(number, 0) << "the last mesh wraps to mesh 0";
        EXPECT_EQ(p.att->rendererOf(article)->sharedMesh, p.catalogue->getMesh(article, 0));
        for (int i = 1; i < count; ++i) {
            p.picker->cycleMesh(article);
            EXPECT_EQ(number, i);
        }
    }
}

TEST(ClothingPicker, CyclingTheBodyDrawsNewProportionsAndKeepsItsMesh) {
    Picker p;
    // Default proportions give a torsoY of 1, the value that the check after cycling expects to
    // have changed.
    p.att->setBodyProportions(PlayerAttributes::DEFAULT);
    const auto before = p.att->smr_dummy->material();
    p.picker->cycleMesh("dummy");
    EXPECT_EQ(p.att->dummyMeshNumber, 0);
    EXPECT_NE(p.att->torsoY, 1.0f);
    // Applying the clothing gives a renderer a new material, so a different pointer is the sign
    // that it happened.
    EXPECT_NE(p.att->smr_dummy->material(), before) << "the clothing is applied again";
}

TEST(ClothingPicker, AnUnknownArticleChangesNoMeshButAppliesTheClothingAgain) {
    Picker p;
    const auto before = p.att->smr_top->material();
    p.picker->cycleMesh("cape");
    EXPECT_EQ(p.att->topMeshNumber, 0);
    EXPECT_EQ(p.att->sleeveMeshNumber, 2);
    EXPECT_NE(p.att->smr_top->material(), before);
}

TEST(ClothingPicker, ARandomOutfitChangesMeshesOnly) {
    Picker p;
    // The material number and colour are set away from the default look, so a random outfit that
    // reset or redrew them would be noticed.
    p.att->topMaterialNumber = 2;
    p.att->topRGB = {0.2f, 0.4f, 0.6f};
    bool changed = false;
    for (int i = 0; i < 30; ++i) {
        p.picker->setRandomClothing();
        // One random outfit may happen to match the default shoes and sleeve, so a change in any
        // of the 30 draws counts.
        changed = changed || p.att->shoesMeshNumber != 0 || p.att->sleeveMeshNumber != 2;
        EXPECT_EQ(p.att->topMaterialNumber, 2);
        EXPECT_EQ(p.att->topRGB, (game::RGB{0.2f, 0.4f, 0.6f}));
        EXPECT_EQ(p.att->smr_shoes->sharedMesh, p.catalogue->getMesh("shoes", p.att->shoesMeshNumber));
    }
    EXPECT_TRUE(changed);
    p.picker->setRandomBodyProportions();
    EXPECT_NE(p.att->torsoY, 1.0f);
}

// --- Preview placement --------------------------------------------------------------

namespace {

// Wires the placement component to the racer's body, its right foot and an empty platform. The
// platform has no collider until a test calls addFloor, so the case with nothing below needs no
// further setup.
struct Preview : LooksTestWorld {
    PreviewRacerAnimation* pa = nullptr;
    engine::GameObject* platform = nullptr;
    Preview() {
        // A preview stands still: no body, no colliders of its own for the ray to find.
        for (auto* c : racer->getComponentsInChildren<engine::Collider>(true)) c->setEnabled(false);
        pa = world.createObject("Preview Placement")->addComponent<PreviewRacerAnimation>();
        pa->bodyT = &racer->transform();
        pa->footT = &att->footRight->transform();
        platform = world.createObject("Platform");
        pa->platformT = &platform->transform();
    }
    void addFloor(float topY) {
        auto* box = platform->addComponent<engine::BoxCollider>();
        box->size = Vec3(4.0f, 0.5f, 4.0f);
        // The box is 0.5 thick, so its centre lies 0.25 below the wanted surface. For topY 0 it
        // reaches from -0.5 to 0 in the platform's space.
        box->center = Vec3(0.0f, topY - 0.25f, 0.0f);
    }
    float footY() const { return att->footRight->transform().position().y; }
};

}  // namespace

TEST(PreviewRacerAnimation, ResetPosSetsTheFootOnTheSurfaceWhateverTheLegLength) {
    Preview p;
    p.addFloor(0.0f);
    p.racer->transform().setPosition(Vec3(0.0f, 0.7f, 0.0f));
    p.pa->resetPos();
    EXPECT_NEAR(p.footY(), 0.0f, 1e-3f);
    // Longer shins (a shorter thigh on top of them) put the foot elsewhere: reset again.
    p.att->shinRight->transform().setLocalScale(Vec3(1.0f, 1.3f, 1.0f));
    // Confirms that the stretched shin really moved the foot off the surface; otherwise the second
    // reset could pass without doing anything.
    EXPECT_GT(std::fabs(p.footY()), 0.1f);
    p.pa->resetPos();
    EXPECT_NEAR(p.footY(), 0.0f, 1e-3f);
}

TEST(PreviewRacerAnimation, ResetPosWithNothingBelowLeavesTheBodyOneHigher) {
    Preview p;
    p.racer->transform().setPosition(Vec3(2.0f, 3.0f, 1.0f));
    p.pa->resetPos();
    // The length of the difference checks all three axes at once: y goes from 3 to 4, while x and
    // z stay as they were.
    EXPECT_NEAR(glm::length(p.racer->transform().position() - Vec3(2.0f, 4.0f, 1.0f)), 0.0f, 1e-5f);
}

// True selects visibleLoc and false selects invisibleLoc, and body and platform must end at the
// same point. Being hidden is tested here as standing at y -50.
TEST(PreviewRacerAnimation, SetVisibilityMovesTheBodyAndBringsThePlatform) {
    Preview p;
    engine::GameObject* on = p.world.createObject("On Stage");
    on->transform().setPosition(Vec3(5.0f, 0.0f, 2.0f));
    engine::GameObject* off = p.world.createObject("Off Stage");
    off->transform().setPosition(Vec3(0.0f, -50.0f, 0.0f));
    p.pa->visibleLoc = &on->transform();
    p.pa->invisibleLoc = &off->transform();
    p.pa->setVisibility(true);
    EXPECT_EQ(p.racer->transform().position(), Vec3(5.0f, 0.0f, 2.0f));
    EXPECT_EQ(p.platform->transform().position(), Vec3(5.0f, 0.0f, 2.0f));
    p.pa->setVisibility(false);
    EXPECT_EQ(p.racer->transform().position(), Vec3(0.0f, -50.0f, 0.0f));
    EXPECT_EQ(p.platform->transform().position(), Vec3(0.0f, -50.0f, 0.0f));
}

TEST(PreviewRacerAnimation, TurnsThePreviewSlowlyAboutUp) {
    Preview p;
    engine::FrameDriver driver(p.world);
    // The racer starts turned by 180 degrees, so the expected yaw is measured back from there.
    p.racer->transform().setRotation(engine::quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
    driver.runFrames(90);  // 1.5 s
    const Vec3 forward = p.racer->transform().forward();
    // With x as the first argument, a forward along +z gives 0 degrees and one along +x gives 90.
    const float yaw = std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
    // The expected size is 180 - 30 = 150 degrees. Taking the absolute value accepts 150 and -150
    // alike, so the direction of the turn is not tested.
    EXPECT_NEAR(std::fabs(yaw), 180.0f - PreviewRacerAnimation::TURN_SPEED * 1.5f, 0.5f) << "30 degrees in 1.5 s";
    EXPECT_NEAR(p.racer->transform().up().y, 1.0f, 1e-4f) << "upright";
    EXPECT_LT(PreviewRacerAnimation::TURN_SPEED, 45.0f) << "slowly";
}
