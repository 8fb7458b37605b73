#include <algorithm>
// Screenshots of the real Track scene, off-screen: the picture is not blank and its
// regions have the colours the scene is made of. Tolerant by design: the stadium's look
// changes as it is built, so the checks are about what must always hold.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/app/FrameDriver.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/RaceManager.h"
#include "game/race/TipsManager.h"
#include "game/model/TrackGeometry.h"
#include "game/assets/MeshBuilder.h"
#include "game/assets/TrackMeshes.h"
#include "game/scene/LooksWiring.h"
#include "game/scene/StadiumBuilder.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

using engine::Color;
using engine::Vec3;

namespace {

const Color TRACK(0.71f, 0.27f, 0.18f);  // #B5442F
const Color GRASS(0.25f, 0.55f, 0.22f);

class TrackSceneShot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::renderer()) GTEST_SKIP() << "no OpenGL context on this machine";
        prefs = engine::PrefStore::openTemporary();
        world = std::make_unique<engine::World>(7);
        driver = std::make_unique<engine::FrameDriver>(*world);
        h = game::TrackScene::build(*world, prefs.get());
        // A flat stand-in for the stadium, under the real scene's cameras and screens.
        rendertest::groundPlane(*world, Vec3(0, -0.02f, 0), 600.0f, rendertest::flatMaterial(GRASS, "Grass"), "Grass");
        rendertest::groundPlane(*world, game::TrackGeometry::curve1Centre() + Vec3(80, 0, -80), 40.0f,
                                rendertest::flatMaterial(TRACK, "Track"), "Track Surface");
        rendertest::sun(*world, Vec3(-0.4f, -1.0f, 0.3f), 1.1f);
    }
    /// A player and seven bots in a 100 m, two seconds after the gun; false if it never starts.
    bool raceUnderWay() {
        driver->runFrames(30);
        h.gc->selectedRaceEvent = game::RaceManager::RACE_EVENT_100M;
        engine::GameObject* player = world->instantiate(*h.racerTemplate, h.rm->RacersBackEndParent);
        player->setTag("Player (Back End)");
        player->setActive(false);
        auto* att = player->getComponent<game::PlayerAttributes>();
        att->setInfo(game::PlayerAttributes::DEFAULT, "");
        att->setStats(game::PlayerAttributes::DEFAULT);
        att->setAnimations(game::PlayerAttributes::FROM_THIS);
        att->personalBests->fill(-1.0f);
        att->setPaths(game::PlayerAttributes::DEFAULT_PATH_LENGTH);
        h.gc->racers_backEnd.push_back(player);
        h.gc->loadBots(7);
        h.gc->startRaceAsLive(true);
        // A player closes a first-time tip at once.
        const bool go = driver->runUntil(
            [&] {
                if (h.tips->isShowing) h.tips->hide();
                return h.rm->raceStatus == game::RaceManager::STATUS_GO;
            },
            60 * 20);
        driver->runFrames(120);
        return go;
    }

    std::unique_ptr<engine::PrefStore> prefs;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::FrameDriver> driver;
    game::TrackScene::Handles h;
};

TEST_F(TrackSceneShot, RaceInProgressShowsGroundSkyAndInterface) {
    ASSERT_TRUE(raceUnderWay());
    rendertest::Picture p = rendertest::draw(*world, 640, 360, "track_race");
    ASSERT_EQ(p.rgba.size(), size_t(640 * 360 * 4));
    EXPECT_GT(p.contrast(), 0.05f) << "the picture is not flat";
    // The sky above, the ground below, the white race clock at the top centre.
    const Color sky = p.mean(0.0f, 0.0f, 0.15f, 0.08f);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "sky " << sky.toHex();
    const Color ground = p.mean(0.0f, 0.92f, 0.1f, 1.0f);
    // The red track or the green infield, never the sky.
    EXPECT_GT(std::max(ground.r, ground.g), ground.b + 0.1f) << "ground " << ground.toHex();
    int white = 0;
    for (int y = 18; y < 72; ++y)
        for (int x = 250; x < 390; ++x) white += rendertest::near(p.at(x, y), engine::COLOR_WHITE, 0.1f);
    EXPECT_GT(white, 100) << "the race clock's digits";
    EXPECT_EQ(rendertest::renderer()->stats().missingGlyphs, 0);
}

// The big screen's camera draws a new picture of the race at its own rate, between frames
// that only show the last ones, and the picture shows the stadium it looks at.
TEST_F(TrackSceneShot, BigScreenDrawsAFreshPictureOfTheRaceAtItsRate) {
    ASSERT_TRUE(raceUnderWay());
    engine::Camera* screen = world->find("Stadium/Big Screen Camera")->getComponent<engine::Camera>();
    ASSERT_TRUE(screen && screen->targetTexture);
    screen->targetTexture->cpuReadback = true;  // to look at its picture here
    constexpr int INTERVAL = game::LooksWiring::BIG_SCREEN_DRAW_INTERVAL;
    const uint64_t before = screen->targetTexture->revision();
    for (int f = 0; f < 2 * INTERVAL; ++f) {
        driver->runFrame();
        rendertest::draw(*world, 320, 180, "track_big_screen");
    }
    EXPECT_EQ(screen->targetTexture->revision() - before, 2u) << "one picture every " << INTERVAL << " frames";
    ASSERT_EQ(screen->targetTexture->cpuPixels().size(),
              size_t(game::LooksWiring::BIG_SCREEN_WIDTH * game::LooksWiring::BIG_SCREEN_HEIGHT * 4));
    engine::Texture t;
    ASSERT_TRUE(screen->targetTexture->copyTo(t));
    int track = 0;
    float lo = 1.0f, hi = 0.0f;
    for (int y = 0; y < t.height(); y += 2)
        for (int x = 0; x < t.width(); x += 2) {
            const Color c = t.getPixel(x, y);
            track += c.r > c.g + 0.15f && c.r > c.b + 0.15f;
            lo = std::min(lo, c.g), hi = std::max(hi, c.g);
        }
    EXPECT_GT(track, t.width() * t.height() / 4 / 20) << "the red running track fills part of the picture";
    EXPECT_GT(hi - lo, 0.2f) << "the picture is not flat";
}

// Every racer throws its shadow from one light outline carried by its body layer, and the
// shadow on the ground is nearly the one its body, top, bottoms and shoes threw.
TEST_F(TrackSceneShot, RacersCastFromALightOutlineTheShadowTheirLayersWouldCast) {
    ASSERT_TRUE(raceUnderWay());
    std::vector<game::PlayerAttributes*> racers;
    for (engine::GameObject* r : h.rm->racers) racers.push_back(r->getComponent<game::PlayerAttributes>());
    ASSERT_EQ(racers.size(), 8u);
    for (game::PlayerAttributes* a : racers) {
        ASSERT_TRUE(a->smr_dummy && a->smr_dummy->shadowMesh) << a->gameObject().name();
        EXPECT_TRUE(a->smr_dummy->castShadows);
        EXPECT_EQ(a->smr_dummy->shadowMesh->bindPoses, a->smr_dummy->sharedMesh->bindPoses) << "posed by the same bones";
        size_t replaced = 0;  // the indices of the layers that cast before
        for (engine::SkinnedMeshRenderer* layer : {a->smr_dummy, a->smr_top, a->smr_bottoms, a->smr_shoes})
            replaced += layer->sharedMesh ? layer->sharedMesh->indices.size() : 0;
        EXPECT_LT(a->smr_dummy->shadowMesh->indices.size(), replaced / 2) << "a light outline";
        for (engine::SkinnedMeshRenderer* layer : {a->smr_top, a->smr_bottoms, a->smr_shoes, a->smr_socks,
                                                   a->smr_headband, a->smr_sleeve})
            EXPECT_FALSE(layer->castShadows) << layer->gameObject().name();
    }
    // Look down on the player from above its shadow (the sun travels towards -x, +z).
    const Vec3 feet = h.rm->player->transform().position() * Vec3(1, 0, 1);
    engine::Camera* cam = engine::Camera::main(*world);
    ASSERT_NE(cam, nullptr);
    cam->transform().setPosition(feet + Vec3(-0.5f, 6.0f, -1.5f));
    cam->transform().lookAt(feet + Vec3(-0.8f, 0.0f, 0.6f));
    auto setUp = [&](bool outline, bool layers) {
        for (game::PlayerAttributes* a : racers) {
            a->smr_dummy->castShadows = outline || layers;
            a->smr_dummy->shadowMesh = outline ? racers.front()->smr_dummy->shadowMesh : nullptr;
            for (engine::SkinnedMeshRenderer* layer : {a->smr_top, a->smr_bottoms, a->smr_shoes})
                layer->castShadows = layers;
        }
    };
    const std::shared_ptr<engine::Mesh> outlineMesh = racers.front()->smr_dummy->shadowMesh;
    const rendertest::Picture light = rendertest::draw(*world, 320, 180, "racer_shadow_outline");
    setUp(false, true);
    const rendertest::Picture full = rendertest::draw(*world, 320, 180, "racer_shadow_layers");
    setUp(false, false);
    const rendertest::Picture none = rendertest::draw(*world, 320, 180, "racer_shadow_none");
    for (game::PlayerAttributes* a : racers) a->smr_dummy->shadowMesh = outlineMesh;
    setUp(true, false);
    // Shadowed: darker than the same pixel with no racer casting.
    auto inShadow = [&](const rendertest::Picture& p, int x, int y) {
        const Color a = p.at(x, y), b = none.at(x, y);
        return a.r + a.g + a.b < (b.r + b.g + b.b) * 0.85f;
    };
    int shadowed = 0, differ = 0;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            const bool was = inShadow(full, x, y), is = inShadow(light, x, y);
            shadowed += was;
            differ += was != is;
        }
    ASSERT_GT(shadowed, 400) << "the player's shadow is in the view";
    EXPECT_LT(differ, shadowed / 6) << "of " << shadowed << " shadowed pixels";
}

// The lane lines and the kerb leave out their runs beyond their draw distance: of the race
// picture only a few far pixels at the horizon change against drawing every run, and
// nothing in the near track.
TEST_F(TrackSceneShot, FinePaintLeavesOutOnlyFarRunsThatBarelyShow) {
    ASSERT_TRUE(raceUnderWay());
    std::vector<engine::MeshRenderer*> paint;
    for (const char* name : {"Stadium/Track Surface/Lane Lines", "Stadium/Track Surface/Kerb"}) {
        engine::GameObject* o = world->find(name);
        ASSERT_NE(o, nullptr) << name;
        for (engine::MeshRenderer* r : o->getComponentsInChildren<engine::MeshRenderer>()) paint.push_back(r);
    }
    // The fewest triangles of three pictures: the big screen draws its own at its own rate.
    auto draw = [&](const char* name, size_t& triangles) {
        rendertest::Picture p;
        triangles = SIZE_MAX;
        for (int k = 0; k < 3; ++k) {
            p = rendertest::draw(*world, 640, 360, name);
            triangles = std::min(triangles, rendertest::renderer()->stats().triangles);
        }
        return p;
    };
    size_t nearTriangles = 0, allTriangles = 0;
    const rendertest::Picture near = draw("paint_near", nearTriangles);
    for (engine::MeshRenderer* r : paint) r->drawDistance = 0.0f;
    const rendertest::Picture all = draw("paint_all", allTriangles);
    for (engine::MeshRenderer* r : paint) r->drawDistance = game::StadiumBuilder::FINE_PAINT_DISTANCE;
    EXPECT_LT(nearTriangles + 200, allTriangles) << "fewer triangles than drawing every run";
    int changed = 0, changedLow = 0;
    for (int y = 0; y < near.height; ++y)
        for (int x = 0; x < near.width; ++x) {
            const Color a = near.at(x, y), b = all.at(x, y);
            const bool differs = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 0.05f;
            changed += differs;
            changedLow += differs && y > near.height * 6 / 10;
        }
    EXPECT_LT(changed, near.width * near.height / 2000) << "a few far pixels at most";
    EXPECT_EQ(changedLow, 0) << "the near track is drawn as before";
}

// Each lane number is one quad cut out of the glyph picture: the race picture is nearly the
// one the numbers painted as bars of geometry, cell by cell, would give.
TEST_F(TrackSceneShot, LaneNumbersCutOutOfTheirGlyphsLookAsIfPaintedCellByCell) {
    ASSERT_TRUE(raceUnderWay());
    auto* numbers = world->find("Stadium/Track Surface/Lane Numbers")->getComponent<engine::MeshRenderer>();
    ASSERT_NE(numbers, nullptr);
    const std::shared_ptr<engine::Mesh> quads = numbers->mesh;
    const std::shared_ptr<engine::Material> cutOut = numbers->material();
    // The same numbers as bars: each quad's centre, top and digit (from its glyph's place).
    game::MeshBuilder bars;
    for (size_t q = 0; q + 3 < quads->positions.size(); q += 4) {
        const Vec3 a = quads->positions[q], b = quads->positions[q + 1], c = quads->positions[q + 2],
                   d = quads->positions[q + 3];
        game::TrackMeshes::digit(bars, int(quads->uvs[q].x * 10.0f), (a + b + c + d) * 0.25f, d - a,
                                 engine::vecDistance(a, d));
    }
    const std::shared_ptr<engine::Mesh> barMesh = bars.build("Lane Number Bars");
    EXPECT_LT(quads->triangleCount() * 4, barMesh->triangleCount()) << "far fewer triangles";
    auto barPaint = std::make_shared<engine::Material>("Bar Paint");
    barPaint->setColor(cutOut->color());
    const rendertest::Picture cut = rendertest::draw(*world, 640, 360, "numbers_cut_out");
    numbers->mesh = barMesh;
    numbers->setMaterial(barPaint);
    const rendertest::Picture painted = rendertest::draw(*world, 640, 360, "numbers_bars");
    numbers->mesh = quads;
    numbers->setMaterial(cutOut);
    int white = 0, changed = 0;
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) {
            const Color a = cut.at(x, y), b = painted.at(x, y);
            white += rendertest::near(b, cutOut->color(), 0.15f);
            changed += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 0.05f;
        }
    EXPECT_GT(white, 200) << "paint in view";
    EXPECT_LT(changed, cut.width * cut.height / 2000) << "a few edge pixels at most";
}

}  // namespace
