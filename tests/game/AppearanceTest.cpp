// Applying a racer's look: clothing meshes and material copies, body proportions on the
// bones, height and weight.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "LooksTestWorld.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

using engine::Material;
using game::ClothingManager;
using game::PlayerAttributes;
using game::RGB;
using sprint_test::LooksTestWorld;

namespace {

/// The render queue each layer gets: the shoes first applied, the body last.
struct QueueCase {
    const char* article;
    int queue;
};
// The seven queues are consecutive and distinct, so no two layers share one. A new layer needs its
// own row here, since the checks below walk this table.
constexpr QueueCase QUEUES[] = {{"shoes", 3000},   {"socks", 2999},    {"top", 2998},  {"bottoms", 2997},
                                {"sleeve", 2996},  {"headband", 2995}, {"dummy", 2994}};

/// Every layer's renderer shows the catalogue entry its numbers name, in a coloured,
/// alpha-blended copy of the catalogue material.
void expectApplied(LooksTestWorld& w) {
    PlayerAttributes& a = *w.att;
    for (const QueueCase& q : QUEUES) {
        SCOPED_TRACE(q.article);
        engine::SkinnedMeshRenderer* smr = a.rendererOf(q.article);
        // A failed ASSERT returns from this helper only; the calling test carries on after it.
        ASSERT_NE(smr, nullptr);
        // The expected entry is looked up through the racer's own numbers, so the helper fits
        // whatever outfit was applied, random ones included.
        EXPECT_EQ(smr->sharedMesh, w.catalogue->getMesh(q.article, *a.meshNumberOf(q.article)));
        const std::shared_ptr<Material> source = w.catalogue->getMaterial(q.article, *a.materialNumberOf(q.article));
        ASSERT_TRUE(source && smr->material());
        const Material& m = *smr->material();
        EXPECT_NE(smr->material(), source) << "racers wear copies, never the catalogue's material";
        EXPECT_EQ(m.name(), source->name());
        EXPECT_EQ(m.mainTexture(), source->mainTexture());
        const RGB& c = *a.colorOf(q.article);
        EXPECT_EQ(m.color(), engine::Color(c[0], c[1], c[2], 1.0f));
        // The fallback of -1 equals none of the expected values, so a property that was never set
        // fails here instead of passing by accident.
        EXPECT_EQ(m.getFloat(Material::PROP_MODE, -1.0f), 2.0f);
        EXPECT_EQ(m.getInt(Material::PROP_SRC_BLEND, -1), 5);
        EXPECT_EQ(m.getInt(Material::PROP_DST_BLEND, -1), 10);
        EXPECT_EQ(m.getInt(Material::PROP_ZWRITE, -1), 1);
        EXPECT_FALSE(m.isKeywordEnabled(Material::KEYWORD_ALPHATEST_ON));
        EXPECT_TRUE(m.isKeywordEnabled(Material::KEYWORD_ALPHABLEND_ON));
        EXPECT_FALSE(m.isKeywordEnabled(Material::KEYWORD_ALPHAPREMULTIPLY_ON));
        EXPECT_EQ(m.renderQueue(), q.queue);
    }
}

}  // namespace

TEST(Clothing, DefaultLookIsWhiteClothesOnTheBodyColourWithoutSleeve) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    // Start away from the default look, with other meshes, materials and colours, so that a call
    // which changed nothing would fail the checks below.
    a.topMeshNumber = 1, a.shoesMeshNumber = 2, a.sleeveMeshNumber = 0, a.dummyMeshNumber = 0;
    a.topMaterialNumber = 3, a.socksMaterialNumber = 1, a.dummyMaterialNumber = 1;
    a.topRGB = {0.1f, 0.2f, 0.3f};
    a.dummyRGB = {0.9f, 0.1f, 0.1f};

    a.setClothing(PlayerAttributes::DEFAULT);

    for (const char* article : ClothingManager::ARTICLES) {
        SCOPED_TRACE(article);
        // The sleeve is the one article whose default mesh is not entry 0: entry 2 is a mesh
        // without triangles, which keeps the layer present but shows nothing.
        EXPECT_EQ(*a.meshNumberOf(article), std::string(article) == "sleeve" ? 2 : 0);
        EXPECT_EQ(*a.materialNumberOf(article), 0);
        // The body layer is left out because its default is a skin colour rather than white; it is
        // checked after the loop.
        if (std::string(article) != "dummy") {
            EXPECT_EQ(*a.colorOf(article), (RGB{1.0f, 1.0f, 1.0f}));
        }
    }
    EXPECT_EQ(a.dummyRGB, (RGB{0.62f, 0.5f, 0.25f}));
    EXPECT_EQ(a.smr_sleeve->sharedMesh->triangleCount(), 0u) << "the default look wears no arm sleeve";
    EXPECT_GT(a.smr_top->sharedMesh->triangleCount(), 0u);
    expectApplied(w);
}

TEST(Clothing, RandomOutfitsDrawEveryPartAndLongStyleMeansLongClothesWithoutArmSleeve) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    int longOutfits = 0;
    std::set<int> shoes, topMaterials;
    for (int i = 0; i < 200; ++i) {
        a.setClothing(PlayerAttributes::RANDOM);
        shoes.insert(a.shoesMeshNumber);
        topMaterials.insert(a.topMaterialNumber);
        // The top's style decides the rest of the outfit: a long top forces long bottoms and the
        // last sleeve mesh, and any other top has to be the short style with short bottoms.
        if (a.topMeshNumber == ClothingManager::LONG_STYLE) {
            ++longOutfits;
            EXPECT_EQ(a.bottomsMeshNumber, ClothingManager::LONG_STYLE);
            EXPECT_EQ(a.sleeveMeshNumber, w.lastMesh("sleeve"));
            // The renderers get one full check, at the first long outfit; the remaining draws are
            // judged by their numbers alone.
            if (longOutfits == 1) expectApplied(w);
        } else {
            EXPECT_EQ(a.topMeshNumber, ClothingManager::SHORT_STYLE);
            EXPECT_EQ(a.bottomsMeshNumber, ClothingManager::SHORT_STYLE);
        }
        // The colours come from the scheme: a vivid top, fully saturated and bright.
        const float hi = std::max({a.topRGB[0], a.topRGB[1], a.topRGB[2]});
        // For a colour of full brightness and saturation the largest channel is 1 and the smallest
        // 0, as in {1, 0.4, 0}; a paler or darker top would break one of the two.
        const float lo = std::min({a.topRGB[0], a.topRGB[1], a.topRGB[2]});
        EXPECT_NEAR(hi, 1.0f, 1e-5f);
        EXPECT_NEAR(lo, 0.0f, 1e-5f);
    }
    EXPECT_GT(longOutfits, 0);
    // Long outfits must turn up, but in fewer than half of the 200 draws.
    EXPECT_LT(longOutfits, 100);
    // Every index has to be drawn at least once. With 10 equally likely entries, 200 draws miss a
    // given one with a chance of about 7e-10, but with 50 entries that is already near 2 percent,
    // so a larger catalogue needs more draws.
    EXPECT_EQ(shoes.size(), w.catalogue->shoesMeshes.size());
    EXPECT_EQ(topMaterials.size(), w.catalogue->topMaterials.size());
}

TEST(Clothing, FromThisTwiceKeepsTheLookWithFreshMaterialCopies) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    a.setClothing(PlayerAttributes::RANDOM);
    std::vector<int> numbers;
    std::vector<RGB> colors;
    for (const char* article : ClothingManager::ARTICLES) {
        numbers.push_back(*a.meshNumberOf(article));
        colors.push_back(*a.colorOf(article));
    }
    // Holding on to the first copies keeps them alive, so a later copy cannot reuse an old address
    // and look like the same material.
    std::vector<std::shared_ptr<Material>> first, second;
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    a.setClothing(PlayerAttributes::FROM_THIS);
    for (const char* article : ClothingManager::ARTICLES) {
        first.push_back(a.rendererOf(article)->material());
        meshes.push_back(a.rendererOf(article)->sharedMesh);
    }
    a.setClothing(PlayerAttributes::FROM_THIS);
    for (size_t i = 0; i < ClothingManager::ARTICLES.size(); ++i) {
        const char* article = ClothingManager::ARTICLES[i];
        SCOPED_TRACE(article);
        engine::SkinnedMeshRenderer* smr = a.rendererOf(article);
        second.push_back(smr->material());
        EXPECT_NE(second[i], first[i]) << "each application makes new copies";
        EXPECT_EQ(second[i]->color(), first[i]->color());
        EXPECT_EQ(second[i]->name(), first[i]->name());
        EXPECT_EQ(smr->sharedMesh, meshes[i]);
        EXPECT_EQ(*a.meshNumberOf(article), numbers[i]);
        EXPECT_EQ(*a.colorOf(article), colors[i]);
    }
    expectApplied(w);
    // The old copies belong to nobody else: recolouring one leaves the racer's look alone.
    first[1]->setColor(engine::COLOR_BLACK);
    EXPECT_NE(a.smr_top->material()->color(), engine::COLOR_BLACK);
}

TEST(Clothing, AnyOtherSettingAppliesTheDataAsItIs) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    a.topMeshNumber = 2;
    a.topRGB = {0.25f, 0.5f, 0.75f};
    // The number only selects what is written to the data beforehand. Here nothing is, so mesh 2
    // survives where the default look would have put 0.
    a.setClothing(42);
    EXPECT_EQ(a.topMeshNumber, 2);
    expectApplied(w);
}

TEST(Clothing, AnIndexTheCatalogueLacksLeavesThatLayerBare) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    // Dress the racer fully first, so that the null mesh and null material below prove the old
    // ones were cleared, not just never set.
    a.setClothing(PlayerAttributes::DEFAULT);
    // One index lies past the end and the other before the start. Mesh and material are looked up
    // separately, so a layer can lose one and keep the other.
    a.topMeshNumber = 99;
    a.shoesMaterialNumber = -1;
    a.setClothing(PlayerAttributes::FROM_THIS);
    EXPECT_EQ(a.smr_top->sharedMesh, nullptr);
    EXPECT_NE(a.smr_top->material(), nullptr) << "the material index is still valid";
    EXPECT_NE(a.smr_shoes->sharedMesh, nullptr);
    EXPECT_EQ(a.smr_shoes->material(), nullptr);
}

TEST(Clothing, WithoutCatalogueRandomKeepsTheDataAndNothingIsApplied) {
    engine::Log::setQuiet(true);
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    a.clothingManager = nullptr;
    a.topMeshNumber = 1;
    // A random draw needs the catalogue, so without one the numbers stay as they were and no mesh
    // reaches the renderer.
    a.setClothing(PlayerAttributes::RANDOM);
    EXPECT_EQ(a.topMeshNumber, 1);
    EXPECT_EQ(a.smr_top->sharedMesh, nullptr);
    a.setClothing(PlayerAttributes::DEFAULT);
    EXPECT_EQ(a.topMeshNumber, 0) << "the default look is data and needs no catalogue";
}

TEST(Clothing, RenderInForegroundSwitchesEveryLayerToTheOnTopShaderKeepingItsColour) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    // Random colours make the check meaningful: a random top always has a channel at 0, so a
    // switch that reset the colour to white would be noticed.
    a.setClothing(PlayerAttributes::RANDOM);
    a.renderInForeground();
    for (const QueueCase& q : QUEUES) {
        SCOPED_TRACE(q.article);
        const Material& m = *a.rendererOf(q.article)->material();
        EXPECT_EQ(m.shader(), w.catalogue->shader_renderOnTop);
        EXPECT_TRUE(m.shader().drawsOnTop());
        const RGB& c = *a.colorOf(q.article);
        EXPECT_EQ(m.color(), engine::Color(c[0], c[1], c[2], 1.0f));
        EXPECT_EQ(m.renderQueue(), q.queue) << "the layer order stays";
    }
    // The shader is changed on the racer's own copies; were the catalogue's material changed
    // instead, other racers dressed from it would be drawn on top as well.
    EXPECT_FALSE(w.catalogue->topMaterials[0]->shader().drawsOnTop()) << "the catalogue itself is untouched";
}

// --- Body proportions --------------------------------------------------------------

TEST(BodyProportions, RandomBuildsKeepTheSevenUnscaledFactorsAndTheirCounterScales) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    for (int i = 0; i < 300; ++i) {
        a.setBodyProportions(PlayerAttributes::RANDOM);
        // Compared exactly, since these factors are set to 1 and not computed.
        for (float f : {a.legZ, a.legY, a.armY, a.armZ, a.headY, a.headZ, a.feetY}) ASSERT_EQ(f, 1.0f);
        ASSERT_GE(a.torsoX, 0.95f);
        ASSERT_LE(a.torsoX, 1.05f);
        ASSERT_GE(a.torsoY, 0.9f);
        ASSERT_LE(a.torsoY, 1.1f);
        const float zOverY = a.torsoZ / a.torsoY;
        ASSERT_GE(zOverY, 0.8f - 1e-5f);
        ASSERT_LE(zOverY, 1.2f + 1e-5f);
        // The neck undoes the torso's thickness, because a child bone inherits its parent's scale:
        // a torsoY of 1.1 calls for a neckY of about 0.909.
        ASSERT_NEAR(a.neckY * a.torsoY, 1.0f, 1e-5f);
        ASSERT_NEAR(a.neckZ * a.torsoZ, 1.0f, 1e-5f);
        const float neckOwn = a.neckX * a.torsoX;  // the neck's own factor after undoing the torso
        ASSERT_GE(neckOwn, 0.5f - 1e-5f);
        ASSERT_LE(neckOwn, 1.5f + 1e-5f);
        // The head cancels both bones above it. With torsoX 1.05 and neckX 1.2 the product is
        // 1.26, so headX is about 0.794.
        ASSERT_NEAR(a.headX * a.neckX * a.torsoX, 1.0f, 1e-5f) << "the head keeps its width";
        const float k = a.legX / a.torsoX;
        ASSERT_GE(k, 0.95f - 1e-5f);
        ASSERT_LE(k, 1.05f + 1e-5f);
        // Arms and legs share the same random k, but arms also shorten as the torso widens: for k
        // = 1 and torsoY = 1.1 the arm factor is about 0.931.
        ASSERT_NEAR(a.armX, k * std::pow(1.0f / a.torsoY, 0.75f), 1e-5f);
    }
}

TEST(BodyProportions, TheBonesTakeTheirPartsScales) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    a.setBodyProportions(PlayerAttributes::RANDOM);
    a.setBodyProportions(PlayerAttributes::RANDOM);  // feet below 1 or above, from the first build's thighs
    using engine::Vec3;
    // Each part's X factor is its length, along the bone's local y.
    auto scaleOf = [](engine::GameObject* b) { return PlayerAttributes::alongBone(b->transform().localScale()); };
    // These two read the bone's y directly, without alongBone, so an error in that mapping cannot
    // hide itself in the comparisons that use it.
    EXPECT_EQ(a.thighRight->transform().localScale().y, a.legX);
    EXPECT_EQ(a.torso->transform().localScale().y, a.torsoX);
    EXPECT_EQ(scaleOf(a.torso), Vec3(a.torsoX, a.torsoY, a.torsoZ));
    EXPECT_EQ(scaleOf(a.head), Vec3(a.headX, a.headY, a.headZ));
    EXPECT_EQ(scaleOf(a.neck), Vec3(a.neckX, a.neckY, a.neckZ));
    for (engine::GameObject* arm : {a.upperArmRight, a.upperArmLeft, a.lowerArmRight, a.lowerArmLeft})
        EXPECT_EQ(scaleOf(arm), Vec3(a.armX, a.armY, a.armZ));
    for (engine::GameObject* thigh : {a.thighRight, a.thighLeft}) EXPECT_EQ(scaleOf(thigh), Vec3(a.legX, a.legY, a.legZ));
    // The shin takes the leg's length factor again and divides its thickness by it: legX 1.1 gives
    // (1.1, 0.909, 0.909).
    for (engine::GameObject* shin : {a.shinRight, a.shinLeft})
        EXPECT_EQ(scaleOf(shin), Vec3(a.legX, 1.0f / a.legX, 1.0f / a.legX));
    EXPECT_EQ(scaleOf(a.footRight), Vec3(a.feetX, a.feetY, a.feetZ));
    EXPECT_EQ(scaleOf(a.footLeft), scaleOf(a.footRight));

    // Scales are replaced and not multiplied onto the old ones, so the default build brings the
    // bones back to 1 after two random builds.
    a.setBodyProportions(PlayerAttributes::DEFAULT);
    for (engine::GameObject* b : {a.torso, a.head, a.neck, a.thighRight, a.shinLeft, a.footLeft, a.lowerArmRight})
        EXPECT_EQ(scaleOf(b), Vec3(1.0f));
}

TEST(BodyProportions, FeetShrinkWithTheThighsOfThePreviousBuild) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    a.setBodyProportions(PlayerAttributes::RANDOM);
    EXPECT_EQ(a.feetX, 1.0f) << "a fresh model's thighs are unscaled";
    EXPECT_EQ(a.feetZ, 1.0f);
    for (int i = 0; i < 20; ++i) {
        // Must be read before the next build overwrites legX. The feet are set from the thigh as
        // the earlier build left it: a thigh of 1.05 gives feet of 0.95 one build later.
        const float previousThigh = a.legX;
        a.setBodyProportions(PlayerAttributes::RANDOM);
        ASSERT_FLOAT_EQ(a.feetX, 2.0f - previousThigh);
        ASSERT_FLOAT_EQ(a.feetZ, 2.0f - previousThigh);
    }
}

TEST(BodyProportions, HeightAndWeightMultiplyOnEveryApplication) {
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    a.height = 70.0f;
    a.weight = 160.0f;
    a.setBodyProportions(PlayerAttributes::DEFAULT);
    EXPECT_FLOAT_EQ(a.height, 70.0f);
    EXPECT_FLOAT_EQ(a.weight, 160.0f) << "(70 / 70)^2.48 = 1";

    // The default factors leave height alone, but weight still follows it: 160 × (80 / 70)^2.48 is
    // about 222.8.
    a.height = 80.0f;
    a.setBodyProportions(PlayerAttributes::DEFAULT);
    EXPECT_FLOAT_EQ(a.height, 80.0f);
    EXPECT_NEAR(a.weight, 160.0f * std::pow(80.0f / 70.0f, 2.48f), 1e-3f);

    // FROM_THIS appears twice because it keeps the factors yet multiplies height and weight by
    // them again. Applying a stored build repeatedly therefore changes these two numbers each
    // time.
    for (int setting : {PlayerAttributes::RANDOM, PlayerAttributes::FROM_THIS, PlayerAttributes::FROM_THIS}) {
        const float h0 = a.height, w0 = a.weight;
        a.setBodyProportions(setting);
        const float h = h0 * std::pow(a.neckX, 0.05f) * std::sqrt(a.torsoX) * std::sqrt(a.legX);
        EXPECT_NEAR(a.height, h, 1e-4f * h);
        // Weight uses the height after this build's factors, not the one before, so height has to
        // be updated first.
        const float wt = w0 * std::pow(a.torsoY * a.torsoZ, 0.8f) * std::pow(h / 70.0f, 2.48f);
        EXPECT_NEAR(a.weight, wt, 1e-4f * wt);
    }
}

TEST(BodyProportions, ScaledBonesReshapeTheSkinnedBody) {
    // A part's X factor lengthens it, Y widens it: a longer torso or longer legs make a
    // taller body, a wider torso carries the shoulders and arms out.
    LooksTestWorld w;
    PlayerAttributes& a = *w.att;
    // The body needs its meshes before skinned positions can be measured.
    a.setClothing(PlayerAttributes::DEFAULT);
    auto extent = [&](const engine::SkinnedMeshRenderer& smr, int axis) {
        float lo = 1e9f, hi = -1e9f;
        for (const engine::Vec3& p : smr.skinnedPositions()) lo = std::min(lo, p[axis]), hi = std::max(hi, p[axis]);
        return hi - lo;
    };
    a.setBodyProportions(PlayerAttributes::DEFAULT);
    const float width = extent(*a.smr_dummy, 0), height = extent(*a.smr_dummy, 1), top = extent(*a.smr_top, 0);
    struct Case {
        float PlayerAttributes::*factor;
        float value;
        int axis;
        float atLeast;  // the body's extent along axis against the default build's
    };
    const Case cases[] = {{&PlayerAttributes::torsoY, 1.3f, 0, 1.1f},
                          {&PlayerAttributes::torsoX, 1.3f, 1, 1.08f},
                          {&PlayerAttributes::legX, 1.1f, 1, 1.04f}};
    for (const Case& c : cases) {
        // Going back to the default build first leaves exactly one factor changed in each case.
        // FROM_THIS then carries the edited field to the bones without drawing new values.
        a.setBodyProportions(PlayerAttributes::DEFAULT);
        a.*c.factor = c.value;
        a.setBodyProportions(PlayerAttributes::FROM_THIS);
        EXPECT_GT(extent(*a.smr_dummy, c.axis), (c.axis == 0 ? width : height) * c.atLeast) << c.axis;
        if (c.axis == 0) {
            // The top is skinned to the same bones, so it has to widen along with the body under
            // it.
            EXPECT_GT(extent(*a.smr_top, 0), top * 1.2f);
        } else {
            EXPECT_LT(extent(*a.smr_dummy, 0), width * 1.05f) << "longer, not wider";
        }
    }
    // Longer legs lift the hips by their extra length, so the soles stay on the ground.
    a.setBodyProportions(PlayerAttributes::DEFAULT);
    auto lowest = [&] {
        float lo = 1e9f;
        for (const engine::Vec3& p : a.smr_dummy->skinnedPositions()) lo = std::min(lo, p.y);
        return lo;
    };
    const float sole = lowest();
    // One shorter and one longer leg: if the hips stayed where they were, the soles would float in
    // the first case and sink in the second.
    for (float leg : {0.9f, 1.1f}) {
        a.setBodyProportions(PlayerAttributes::DEFAULT);
        a.legX = leg;
        a.setBodyProportions(PlayerAttributes::FROM_THIS);
        EXPECT_NEAR(lowest(), sole, 0.06f) << leg;
    }
}
