// The Track scene with its looks wired: stadium, catalogue, racer sounds, themes, big screen,
// spectators, hurdles and the character creator's stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/FrameDriver.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/assets/MeshBuilder.h"
#include "game/assets/SpectatorRig.h"
#include "game/assets/StadiumMeshes.h"
#include "game/scene/CrowdSight.h"
#include "game/scene/StadiumBuilder.h"
#include "game/assets/TrackMeshes.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/ClothingPicker.h"
#include "game/attributes/ColorPicker.h"
#include "game/attributes/PreviewRacerAnimation.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/camera/BigScreenCameraController.h"
#include "game/camera/DelayedCamera.h"
#include "game/camera/EnvironmentController.h"
#include "game/camera/EnvironmentThemes.h"
#include "game/race/FinishLineController.h"
#include "game/race/RaceManager.h"
#include "game/racer/HurdleController.h"
#include "game/racer/RacerAudio.h"
#include "game/racer/SpectatorController.h"
#include "game/scene/LooksWiring.h"
#include "game/model/TrackGeometry.h"
#include "game/scene/TrackScene.h"
#include "game/shell/GlobalController.h"

using engine::GameObject;
using engine::Vec3;
using game::EnvironmentController;
using game::LooksWiring;
using game::PlayerAttributes;
using game::TrackGeometry;

namespace {

/// The texture coordinate of `m`'s paint over the ground point (x, z), seen from above, or
/// nothing where none of its triangles covers the point.
std::optional<engine::Vec2> uvAt(const engine::Mesh& m, float x, float z) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        const Vec3 a = m.positions[i[0]], b = m.positions[i[1]], c = m.positions[i[2]];
        const float area = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        if (std::abs(area) < 1e-9f) continue;
        const float wb = ((x - a.x) * (c.z - a.z) - (z - a.z) * (c.x - a.x)) / area;
        const float wc = ((b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x)) / area;
        if (wb < 0.0f || wc < 0.0f || wb + wc > 1.0f) continue;
        return m.uvs[i[0]] * (1.0f - wb - wc) + m.uvs[i[1]] * wb + m.uvs[i[2]] * wc;
    }
    return std::nullopt;
}

/// The looks of a built Track scene, found where the wiring put them; a scene built without
/// them gets them wired here.
LooksWiring::Looks looksOf(engine::World& world, game::TrackScene::Handles& h, engine::PrefStore* prefs) {
    GameObject* bot = world.findIncludingInactive("Templates/Bot Template");
    GameObject* stadium = world.find("Stadium");
    if (!stadium) return LooksWiring::wireScene(world, h, bot, prefs, world.find("Managers"));
    LooksWiring::Looks l;
    l.stadium.root = stadium;
    l.stadium.trackMaterial =
        world.find("Stadium/Track Surface/Running Surface")->getComponent<engine::MeshRenderer>()->material();
    l.stadium.bigScreen = world.find("Stadium/Big Screen/Picture");
    l.stadium.bigScreenMaterial = l.stadium.bigScreen->getComponent<engine::MeshRenderer>()->material();
    l.stadium.hurdles = world.findIncludingInactive("Stadium/Hurdles 100m");
    l.stadium.spectators = stadium->getComponentsInChildren<game::SpectatorController>();
    l.catalogue = h.racerTemplate->getComponent<PlayerAttributes>()->clothingManager;
    l.environment.controller = h.gc->environmentController;
    l.environment.sun = l.environment.controller->light;
    l.environment.rain = l.environment.controller->rainParticles;
    GameObject* bigCam = world.find("Stadium/Big Screen Camera");
    l.bigScreen.camera = bigCam->getComponent<engine::Camera>();
    l.bigScreen.follow = bigCam->getComponent<game::BigScreenCameraController>();
    l.bigScreen.delayed = bigCam->getComponent<game::DelayedCamera>();
    GameObject* stage = world.find("Creator Stage");
    l.creator.root = stage;
    l.creator.previewRacer = h.gc->previewRacer_creation;
    l.creator.cameraObject = h.gc->previewCamera_creation;
    l.creator.camera = l.creator.cameraObject->getComponent<engine::Camera>();
    l.creator.platform = stage->findChild("Platform");
    GameObject* controls = stage->findChild("Creator Controls");
    l.creator.placement = controls->getComponent<game::PreviewRacerAnimation>();
    l.creator.clothingPicker = controls->getComponent<game::ClothingPicker>();
    l.creator.colorPicker = controls->getComponent<game::ColorPicker>();
    l.creator.skinPanel = l.creator.colorPicker->colorPicker_skin;
    l.creator.clothingPanel = l.creator.colorPicker->colorPicker_clothing;
    return l;
}

struct WiredScene : ::testing::Test {
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openTemporary();
    engine::World world{13};
    game::TrackScene::Handles h;
    LooksWiring::Looks looks;

    void SetUp() override {
        engine::Log::setQuiet(true);
        h = game::TrackScene::build(world, prefs.get());
        looks = looksOf(world, h, prefs.get());
        int stadiums = 0;
        for (GameObject* r : world.roots()) stadiums += r->name() == "Stadium";
        ASSERT_EQ(stadiums, 1) << "the looks are wired once";
    }
};

float radiusFromCurveCentre(const Vec3& p) {
    const Vec3 c = p.z > TrackGeometry::curve1Centre().z ? TrackGeometry::curve1Centre() : TrackGeometry::curve2Centre();
    return std::hypot(p.x - c.x, p.z - c.z);
}

}  // namespace

TEST_F(WiredScene, EveryRacerWearsTheCatalogueAndHasItsOwnSounds) {
    GameObject* bot = world.findIncludingInactive("Templates/Bot Template");
    for (GameObject* t : {h.racerTemplate, bot}) {
        auto* att = t->getComponent<PlayerAttributes>();
        EXPECT_EQ(att->clothingManager, looks.catalogue);
        EXPECT_EQ(att->smr_top->sharedMesh, looks.catalogue->getMesh("top", 0)) << "the default look";
        EXPECT_TRUE(t->getComponent<game::RacerAudio>());
    }
    GameObject* racer = world.instantiate(*h.racerTemplate, h.rm->RacersBackEndParent);
    auto* audio = racer->getComponent<game::RacerAudio>();
    auto* original = h.racerTemplate->getComponent<game::RacerAudio>();
    for (const char* name : {"Starting Gun", "Block Rattle", "Block Exit", "Footfall", "Wind"}) {
        SCOPED_TRACE(name);
        engine::AudioSource* s = audio->sourceOf(name);
        ASSERT_TRUE(s && s->clip() && s->clip()->hasSamples());
        EXPECT_TRUE(s->gameObject().isChildOf(*racer)) << "a copy plays through its own sources";
        EXPECT_NE(s, original->sourceOf(name));
    }
    // A bot from the template draws its own outfit from the same catalogue.
    GameObject* b = h.gc->getRandomBot();
    auto* att = b->getComponent<PlayerAttributes>();
    att->setBodyProportions(PlayerAttributes::RANDOM);
    att->setClothing(PlayerAttributes::RANDOM);
    EXPECT_EQ(att->smr_shoes->sharedMesh, looks.catalogue->getMesh("shoes", att->shoesMeshNumber));
}

TEST_F(WiredScene, TheTrackIsLaidOutAsTheRaceRunsIt) {
    // Lane lines sit on the lane boundaries: along the straights (and the extension) at a
    // boundary's x, round the curves at a boundary's radius.
    // They and the kerb are drawn in pieces that together hold every triangle, each piece
    // only near the camera.
    auto onBoundary = [](float r) {
        const float k = (r - TrackGeometry::INNER_RADIUS_M * 2.0f) / (TrackGeometry::LANE_WIDTH_M * 2.0f);
        return std::fabs(k - std::round(k)) < 0.03f && k > -0.5f && k < 8.5f;
    };
    const std::vector<engine::MeshRenderer*> lines =
        world.find("Stadium/Track Surface/Lane Lines")->getComponentsInChildren<engine::MeshRenderer>();
    const std::vector<engine::MeshRenderer*> kerb =
        world.find("Stadium/Track Surface/Kerb")->getComponentsInChildren<engine::MeshRenderer>();
    for (const auto& [pieces, whole] : {std::pair{&lines, game::TrackMeshes::laneLines()},
                                        std::pair{&kerb, game::TrackMeshes::kerb()}}) {
        ASSERT_EQ(pieces->size(), 3u) << whole->name;
        size_t triangles = 0;
        for (const engine::MeshRenderer* piece : *pieces) {
            triangles += piece->mesh->triangleCount();
            EXPECT_EQ(piece->drawDistance, game::StadiumBuilder::FINE_PAINT_DISTANCE) << whole->name;
        }
        EXPECT_EQ(triangles, whole->triangleCount()) << whole->name;
    }
    for (const engine::MeshRenderer* piece : lines)
        for (const Vec3& p : piece->mesh->positions) {
            const bool straight = p.z >= TrackGeometry::curve2Centre().z && p.z <= TrackGeometry::curve1Centre().z;
            ASSERT_TRUE(onBoundary(straight ? std::fabs(p.x) : radiusFromCurveCentre(p)) || onBoundary(p.x))
                << p.x << " " << p.z;
            ASSERT_NEAR(p.y, game::TrackMeshes::PAINT_HEIGHT, 1e-5f);
        }
    // Each lane's centre line round the loop is one lap of that lane.
    for (int lane : {1, 4, 8}) {
        std::vector<float> d;
        game::TrackMeshes::loop(TrackGeometry::laneRadius(lane), 256, &d);
        EXPECT_NEAR(d.back(), TrackGeometry::lapLengthM(lane) * 2.0f, 0.2f) << "the loop closes on itself";
    }
    // Every event's start line in every lane, and a number behind the sprint starts.
    auto* markings = world.find("Stadium/Track Surface/Markings")->getComponent<engine::MeshRenderer>();
    auto* numbers = world.find("Stadium/Track Surface/Lane Numbers")->getComponent<engine::MeshRenderer>();
    auto paintedNear = [](const engine::Mesh& m, const Vec3& at, float within) {
        for (const Vec3& p : m.positions)
            if (std::hypot(p.x - at.x, p.z - at.z) < within) return true;
        return false;
    };
    for (int e = 0; e < 4; ++e)
        for (int lane = 1; lane <= TrackGeometry::LANES; ++lane) {
            const game::LanePoint s = TrackGeometry::eventStart(e, lane);
            EXPECT_TRUE(paintedNear(*markings->mesh, s.position, 1.5f)) << e << " " << lane;  // half a lane and a little
            if (e < 2) {
                // The lane's own digit lies behind its start line.
                const Vec3 behind = s.position - s.forward * 2.0f;
                const std::optional<engine::Vec2> uv = uvAt(*numbers->mesh, behind.x, behind.z);
                ASSERT_TRUE(uv) << e << " " << lane;
                EXPECT_EQ(int(uv->x * 10.0f), lane) << e;
            }
        }
    auto* surface = world.find("Stadium/Track Surface/Running Surface")->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(surface->material(), looks.stadium.trackMaterial);
    EXPECT_EQ(looks.environment.controller->trackMaterial, looks.stadium.trackMaterial);
    // The 100 m start lies on the surface's extension.
    const Vec3 start = TrackGeometry::eventStart(1, 8).position;
    Vec3 lo, hi;
    surface->mesh->bounds(lo, hi);
    EXPECT_LT(lo.z, start.z - 5.0f);
    EXPECT_GT(hi.x, start.x + 2.0f);
    for (auto* list : {&h.rm->startingBlocks_60m, &h.rm->startingBlocks_400m})
        for (GameObject* block : *list) EXPECT_TRUE(block->getComponent<engine::MeshRenderer>()->mesh);
}

TEST_F(WiredScene, HurdleRowsStandInEachLaneReadyButOff) {
    GameObject* rows = looks.stadium.hurdles;
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->activeSelf()) << "no event has hurdles: the rows wait switched off";
    ASSERT_EQ(rows->children().size(), size_t(TrackGeometry::LANES));
    for (int lane = 1; lane <= TrackGeometry::LANES; ++lane) {
        GameObject* row = rows->findChild("Lane " + std::to_string(lane));
        ASSERT_TRUE(row);
        ASSERT_EQ(row->children().size(), 10u);
        const Vec3 start = TrackGeometry::eventStart(1, lane).position;
        for (size_t i = 0; i < row->children().size(); ++i) {
            GameObject* hurdle = row->children()[i];
            const Vec3 p = hurdle->transform().position();
            EXPECT_NEAR(p.x, TrackGeometry::laneRadius(lane), 1e-3f);
            EXPECT_NEAR((p.z - start.z) / 2.0f, 13.0f + 8.5f * float(i), 1e-3f);
            auto* hc = hurdle->getComponent<game::HurdleController>();
            ASSERT_TRUE(hc && hc->barCollider && hc->stickCollider_left && hc->stickCollider_right);
            EXPECT_EQ(&hc->barCollider->gameObject(), hurdle) << "contacts reach the controller";
        }
    }
}

TEST_F(WiredScene, ThemesRecolourTheTrackMoveTheSunAndRainOnlyWhenOvercast) {
    EnvironmentController& env = *looks.environment.controller;
    EXPECT_EQ(h.gc->environmentController, &env);
    ASSERT_EQ(env.themeCount(), 5);
    EXPECT_EQ(env.currentTheme, EnvironmentController::SUNNY);
    EXPECT_FALSE(prefs->hasKey("Theme")) << "building the scene stores nothing";
    for (int theme = 0; theme < 5; ++theme) {
        env.setTheme(theme);
        EXPECT_EQ(looks.stadium.trackMaterial->color(), env.trackColors[size_t(theme)]);
        EXPECT_EQ(looks.environment.sun->intensity(), env.lightIntensities[size_t(theme)]);
        EXPECT_EQ(looks.environment.rain->isPlaying(), theme == EnvironmentController::OVERCAST);
    }
    // Screen changes hide the race camera; the rain lives elsewhere and keeps falling.
    env.setTheme(EnvironmentController::OVERCAST);
    GameObject* raceCamera = world.find("Main Camera");
    raceCamera->setActive(false);
    raceCamera->setActive(true);
    EXPECT_TRUE(looks.environment.rain->isPlaying());
    EXPECT_EQ(looks.environment.rain->gameObject().name(), "Rain") << "the renderer showers it round the viewer by name";
}

TEST(WiredSceneTheme, TheStoredThemeShowsFromTheStart) {
    auto prefs = engine::PrefStore::openTemporary();
    prefs->setInt("Theme", EnvironmentController::OVERCAST);
    engine::World world(2);
    game::TrackScene::Handles h = game::TrackScene::build(world, prefs.get());
    LooksWiring::Looks l = looksOf(world, h, prefs.get());
    EXPECT_EQ(l.environment.controller->currentTheme, EnvironmentController::OVERCAST);
    EXPECT_EQ(l.stadium.trackMaterial->color(), game::EnvironmentThemes::looks()[2].track);
    EXPECT_TRUE(l.environment.rain->isPlaying());
    EXPECT_EQ(engine::RenderSettings::of(world).skyMaterial, l.environment.controller->skyboxMaterials[2]);
}

TEST_F(WiredScene, TheBigScreenShowsTheDelayedPictureOfACameraThatFollowsThePlayer) {
    LooksWiring::BigScreen& b = looks.bigScreen;
    ASSERT_TRUE(b.camera && b.follow && b.delayed);
    EXPECT_EQ(b.delayed->renderCamera, b.camera);
    EXPECT_EQ(b.delayed->screenMaterial, looks.stadium.bigScreenMaterial);
    EXPECT_EQ(looks.stadium.bigScreen->getComponent<engine::MeshRenderer>()->material(), looks.stadium.bigScreenMaterial);
    engine::FrameDriver driver(world);
    driver.runFrames(2);
    ASSERT_TRUE(b.camera->targetTexture);
    EXPECT_EQ(b.camera->targetTexture->width(), LooksWiring::BIG_SCREEN_WIDTH);
    EXPECT_EQ(b.delayed->frames.size(), size_t(LooksWiring::BIG_SCREEN_FRAMES));
    // A picture in the target reaches the screen once it is half a second old.
    std::vector<uint8_t> red(size_t(LooksWiring::BIG_SCREEN_WIDTH * LooksWiring::BIG_SCREEN_HEIGHT) * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    ASSERT_TRUE(b.camera->targetTexture->setCpuPixels(red));
    driver.runFrames(40);
    ASSERT_TRUE(looks.stadium.bigScreenMaterial->mainTexture());
    EXPECT_EQ(looks.stadium.bigScreenMaterial->mainTexture()->getPixel(5, 5), engine::Color(1, 0, 0, 1));

    // The lane lines and the kerb are under half a pixel on the screen's picture: its camera
    // leaves them out (and the crowd), the race camera draws them; the start and finish
    // lines and the running surface show on both.
    const engine::Camera* race = world.find("Main Camera")->getComponent<engine::Camera>();
    ASSERT_TRUE(race);
    struct Case {
        const char* path;
        bool onScreen;
    };
    for (const Case& c : {Case{"Stadium/Track Surface/Lane Lines", false}, Case{"Stadium/Track Surface/Kerb", false},
                          Case{"Stadium/Track Surface/Markings", true}, Case{"Stadium/Track Surface/Lane Numbers", true},
                          Case{"Stadium/Track Surface/Running Surface", true}}) {
        const auto renderers = world.find(c.path)->getComponentsInChildren<engine::MeshRenderer>();
        ASSERT_FALSE(renderers.empty()) << c.path;
        for (const auto* r : renderers) {
            EXPECT_EQ(b.camera->sees(*r), c.onScreen) << c.path;
            EXPECT_TRUE(race->sees(*r)) << c.path;
        }
    }
    int crowds = 0;
    for (const auto* fans : world.find("Stadium")->getComponentsInChildren<engine::SkinnedMeshRenderer>())
        if (fans->gameObject().name() == "Spectator Figures") {
            ++crowds;
            EXPECT_FALSE(b.camera->sees(*fans));
            EXPECT_TRUE(race->sees(*fans));
        }
    EXPECT_GT(crowds, 0);

    GameObject* player = world.createObject("Player");
    player->transform().setPosition(TrackGeometry::eventStart(1, 3).position);
    h.rm->player = player;
    h.rm->raceStatus = game::RaceManager::STATUS_GO;
    EXPECT_EQ(b.follow->raceManager, h.rm);
    for (int i = 0; i < 30; ++i) b.follow->turn(1.0f / 60.0f);
    const Vec3 toPlayer = engine::vecNormalized(player->transform().position() - b.camera->transform().position());
    EXPECT_GT(glm::dot(b.camera->transform().forward(), toPlayer), 0.999f);
}

TEST_F(WiredScene, TheCrowdCheers) {
    const auto& fans = looks.stadium.spectators;
    ASSERT_EQ(fans.size(), size_t(2 * game::StadiumBuilder::FIGURE_ROWS * game::StadiumBuilder::FIGURES_PER_ROW));
    engine::FrameDriver driver(world);
    auto cheering = [&] {
        size_t n = 0;
        for (auto* f : fans) n += f->animator->getBool(game::SpectatorController::CHEER);
        return n;
    };
    ASSERT_TRUE(driver.runUntil([&] { return cheering() == fans.size(); }, 60 * 20));
    driver.runFrames(20);
    // Cheering shows: arms are up and bodies jump, on the figures a camera sees; the ones
    // none sees are left standing as they were.
    const auto raised = [](const game::SpectatorController* f) {
        GameObject* arm = f->gameObject().findChild("Body/Arm Right");
        return arm->transform().up().y < 0.0f;  // the arm hangs along -up: up points down when raised
    };
    int seen = 0, seenUp = 0, unseenUp = 0;
    for (auto* f : fans) {
        const bool unseen = f->animator->getBool(game::SpectatorRig::UNSEEN);
        seen += !unseen;
        (unseen ? unseenUp : seenUp) += raised(f);
    }
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, int(fans.size())) << "the race camera sees only part of the crowd";
    EXPECT_GT(seenUp, seen * 3 / 4);
    EXPECT_EQ(unseenUp, 0);
    // A camera high over the infield sees both stands: every figure is posed again.
    GameObject* overview = world.createObject("Overview");
    overview->transform().setPosition(looks.stadium.centre + Vec3(0.0f, 400.0f, 0.0f));
    overview->transform().lookAt(looks.stadium.centre);
    overview->addComponent<engine::Camera>();
    driver.runFrames(3);
    int armsUp = 0;
    for (auto* f : fans) armsUp += raised(f);
    EXPECT_GT(armsUp, int(fans.size()) * 3 / 4);
}

// A crowd batch whose middle shows on the race camera's picture has all its figures posed;
// one wholly behind that camera (the only camera that draws the crowd) has none posed, as
// the camera turns round the stadium.
TEST_F(WiredScene, FiguresArePosedExactlyWhereTheRaceCameraLooks) {
    engine::FrameDriver driver(world);
    engine::Camera* race = world.find("Main Camera")->getComponent<engine::Camera>();
    ASSERT_TRUE(race);
    const engine::Vec2 viewport(1280.0f, 720.0f);
    race->setAspect(viewport.x / viewport.y);
    int onScreen = 0, behind = 0;
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        race->transform().setPosition(looks.stadium.centre + Vec3(0.0f, 3.0f, 0.0f));
        race->transform().setRotation(engine::quatFromEuler(Vec3(0.0f, heading, 0.0f)));
        driver.runFrames(1);
        for (auto* r : world.find("Stadium")->getComponentsInChildren<engine::SkinnedMeshRenderer>()) {
            if (r->gameObject().name() != "Spectator Figures") continue;
            const Vec3 centre = Vec3(r->transform().localToWorld() * engine::Vec4(r->boundsCentre, 1.0f));
            const Vec3 p = race->worldToScreenPoint(centre, viewport);
            const bool shown = p.z > 0.0f && p.x >= 0.0f && p.x <= viewport.x && p.y >= 0.0f && p.y <= viewport.y;
            const float ahead = glm::dot(centre - race->transform().position(), race->transform().forward());
            const bool wellBehind = ahead < -(r->boundsRadius + game::CrowdSight::SIGHT_MARGIN);
            onScreen += shown;
            behind += wellBehind;
            for (GameObject* bone : r->bones) {
                const auto* a = bone->getComponentInParent<engine::Animator>();
                ASSERT_TRUE(a);
                if (shown || wellBehind) {
                    EXPECT_EQ(a->getBool(game::SpectatorRig::UNSEEN), wellBehind) << "heading " << heading;
                }
            }
        }
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_GT(behind, 0);
}

TEST_F(WiredScene, TheCreatorStageShowsAStillPreviewOnItsPlatform) {
    const auto& c = looks.creator;
    ASSERT_TRUE(c.previewRacer);
    EXPECT_EQ(h.gc->previewRacer_creation, c.previewRacer);
    EXPECT_EQ(h.gc->previewCamera_creation, c.cameraObject);
    EXPECT_FALSE(c.cameraObject->activeSelf()) << "the creator's camera waits for its screen";
    for (auto* rb : c.previewRacer->getComponentsInChildren<engine::RigidBody>(true)) EXPECT_FALSE(rb->enabled());
    for (auto* col : c.previewRacer->getComponentsInChildren<engine::Collider>(true)) EXPECT_FALSE(col->enabled());
    auto* att = c.previewRacer->getComponent<PlayerAttributes>();
    EXPECT_EQ(att->clothingManager, looks.catalogue);
    EXPECT_EQ(c.clothingPicker->att, att);

    // Feet on the visible platform top, also after a new random body.
    auto soleY = [&] {
        float lo = 1e9f;
        for (const Vec3& p : att->smr_shoes->skinnedPositions()) lo = std::min(lo, p.y);
        return lo;
    };
    const float top = c.platform->transform().position().y + game::CreatorStageBuilder::PLATFORM_HEIGHT;
    EXPECT_NEAR(soleY(), top, 0.05f);
    c.clothingPicker->cycleMesh("dummy");
    c.clothingPicker->previewResetPos();
    EXPECT_NEAR(soleY(), top, 0.08f);

    // The clothing palette, seen through the creator's camera, colours the chosen layer.
    engine::FrameDriver driver(world);
    c.cameraObject->setActive(true);
    c.colorPicker->openColorPicker("clothing_0");
    c.colorPicker->setSelectedArticle("top");
    driver.runFrame();
    const Vec3 centre = c.colorPicker->clothingTextureObject->transform().position();
    const Vec3 s = c.camera->worldToScreenPoint(centre, c.colorPicker->viewport);
    EXPECT_GT(s.x, 0.0f);
    EXPECT_LT(s.x, 960.0f) << "in the left half, clear of the creator's card";
    ASSERT_TRUE(c.colorPicker->pickAt(engine::Vec2(s.x, s.y)));
    EXPECT_EQ(att->smr_top->material()->color(), engine::Color(c.colorPicker->selectedColor.r,
                                                                c.colorPicker->selectedColor.g,
                                                                c.colorPicker->selectedColor.b, 1.0f));
}

TEST_F(WiredScene, TheFinishConfettiIsCentimetrePiecesThrownAFewMetres) {
    // Sizes and speeds as the renderer applies them: the effect's own values times the
    // largest scale its object has in the world. Metres wide pieces, or pieces fast enough
    // to cross the finish camera's view in a blink, swamp the result sheet.
    engine::ParticleEffect* confetti = h.rm->finishLineController->yayParticles;
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ(confetti->gameObject().name(), "Finish Particles") << "the name picks the confetti style";
    const Vec3 s = confetti->gameObject().transform().lossyScale();
    const float k = confetti->scale * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const float metre = TrackGeometry::UNITS_PER_METRE;
    EXPECT_GE(confetti->startSize * k, 0.03f * metre);
    EXPECT_LE(confetti->startSize * k, 0.15f * metre);
    EXPECT_GE(confetti->startSpeed * k, 2.0f * metre);
    EXPECT_LE(confetti->startSpeed * k, 7.0f * metre);
    EXPECT_GE(confetti->burstCount + confetti->emissionRate * confetti->duration, 100.0f) << "a shower, not a few flakes";
    EXPECT_FALSE(confetti->looping);
}

// A scene built for nobody to watch has the same crowd, cheering from the same draws of
// the world's random source, without its meshes; a watched one draws it.
TEST(HeadlessStadium, TheCrowdCheersAsOftenWithoutItsMeshes) {
    auto run = [](bool drawn) {
        auto prefs = engine::PrefStore::openScratch();
        engine::World world(5);
        world.setDrawn(drawn);
        engine::FrameDriver driver(world);
        game::TrackScene::build(world, prefs.get(), "");
        GameObject* stadium = world.find("Stadium");
        const auto fans = stadium->getComponentsInChildren<game::SpectatorController>();
        size_t batches = 0;
        for (auto* r : stadium->getComponentsInChildren<engine::SkinnedMeshRenderer>())
            batches += r->gameObject().name() == "Spectator Figures";
        driver.runFrames(60 * 4);
        std::vector<int> draws;
        for (auto* f : fans) draws.push_back(f->animator->getBool(game::SpectatorController::CHEER) ? 1000 : f->r);
        return std::make_tuple(fans.size(), batches, draws, world.random().range(0, 1 << 30));
    };
    const auto [watchedFans, watchedBatches, watchedDraws, watchedNext] = run(true);
    const auto [headlessFans, headlessBatches, headlessDraws, headlessNext] = run(false);
    EXPECT_EQ(headlessFans, watchedFans);
    EXPECT_GT(watchedBatches, 0u);
    EXPECT_EQ(headlessBatches, 0u);
    EXPECT_EQ(headlessDraws, watchedDraws);
    EXPECT_EQ(headlessNext, watchedNext) << "the random source is where it would be";
}

TEST(HeadlessStadium, AWorldNothingDrawsHasTheSameSurfacesWithoutTheirPatterns) {
    auto surfaces = [](bool drawn) {
        engine::World world(5);
        world.setDrawn(drawn);
        game::StadiumBuilder::build(world);
        std::vector<std::tuple<std::string, std::string, bool>> out;  // object, material, textured
        for (auto* r : world.find("Stadium")->getComponentsInChildren<engine::MeshRenderer>(true))
            if (r->material()) out.emplace_back(r->gameObject().name(), r->material()->name(), !!r->material()->mainTexture());
        return out;
    };
    const auto watched = surfaces(true);
    const auto headless = surfaces(false);
    ASSERT_EQ(headless.size(), watched.size());
    int patterned = 0;
    for (size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE(std::get<0>(watched[i]));
        EXPECT_EQ(std::get<0>(headless[i]), std::get<0>(watched[i]));
        EXPECT_EQ(std::get<1>(headless[i]), std::get<1>(watched[i]));
        if (std::get<1>(watched[i]) == "Big Screen") continue;  // the delayed camera's picture, not a pattern
        EXPECT_FALSE(std::get<2>(headless[i]));
        patterned += std::get<2>(watched[i]);
    }
    // Track, infield, grass, seats and every hurdle are patterned where they are seen.
    EXPECT_GE(patterned, 5);
}

// The crowd's batches each hold one stretch of a stand, both rows of it, so a view that
// sees part of a stand culls the rest; together they hold every figure's body and arms.
TEST(HeadlessStadium, CrowdBatchesEachHoldOneStretchOfAStand) {
    auto prefs = engine::PrefStore::openScratch();
    engine::World world(5);
    game::TrackScene::build(world, prefs.get(), "");
    GameObject* stadium = world.find("Stadium");
    ASSERT_NE(stadium, nullptr);
    size_t bones = 0, batches = 0;
    for (auto* r : stadium->getComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        if (r->gameObject().name() != "Spectator Figures") continue;
        ++batches;
        bones += r->bones.size();
        float lo = 1e9f, hi = -1e9f;
        for (const GameObject* b : r->bones) {
            const Vec3 at = b->transform().position();
            lo = std::min(lo, at.z);
            hi = std::max(hi, at.z);
        }
        // The stands run along z: a stretch is a sixth of a stand, not the length of it.
        EXPECT_LE(hi - lo, game::StadiumBuilder::STAND_LENGTH / 6.0f) << "batch " << batches;
        EXPECT_LE(r->boundsRadius, game::StadiumBuilder::STAND_LENGTH / 4.0f) << "batch " << batches;
    }
    const size_t figures = 2 * game::StadiumBuilder::FIGURES_PER_ROW * game::StadiumBuilder::FIGURE_ROWS;
    EXPECT_EQ(bones, figures * 3) << "every figure's body and both arms";
    EXPECT_GE(batches, size_t(2 * 6));
}

// The crowd's material leaves back faces out, which is only right while every face of the
// figures turns its front outwards: corners counter-clockwise seen from outside, which in
// the game's left-handed space makes the edges' cross product point against the normal.
TEST(HeadlessStadium, CrowdFiguresTurnEveryFaceOutwards) {
    const std::shared_ptr<engine::Mesh> meshes[] = {
        game::StadiumMeshes::spectatorBody(0, 0), game::StadiumMeshes::spectatorBody(3, 1),
        game::StadiumMeshes::spectatorArm(0, 0), game::StadiumMeshes::spectatorArm(2, 2),
        game::StadiumMeshes::spectatorBodyFar(1, 2), game::StadiumMeshes::spectatorArmFar(5)};
    for (const auto& m : meshes) {
        ASSERT_EQ(m->normals.size(), m->positions.size());
        int inward = 0, faces = 0;
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
            const Vec3 w = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
            if (glm::length(w) < 1e-6f) continue;  // a pole's sliver covers no pixel
            ++faces;
            inward += glm::dot(w, m->normals[a] + m->normals[b] + m->normals[c]) >= 0.0f;
        }
        EXPECT_GT(faces, 0) << m->name;
        EXPECT_EQ(inward, 0) << m->name << ": faces whose front looks inwards";
    }
}

// The tiers are one stepped surface: seen from straight above, every point of a tread is
// covered once, at that tier's height, and each face turns its front outwards.
TEST(HeadlessStadium, StandTiersAreOneSteppedSurfaceCoveredOnce) {
    using game::StadiumMeshes;
    const auto m = StadiumMeshes::standTiers(150.0f);
    const auto coverAt = [&](float x, float z, float& height) {
        int layers = 0;
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
            // Barycentric test in the ground plane; faces standing upright cover nothing from above.
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::abs(d) < 1e-6f) continue;
            const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            if (u < 0.0f || v < 0.0f || u + v > 1.0f) continue;
            ++layers;
            height = u * a.y + v * b.y + (1.0f - u - v) * c.y;
        }
        return layers;
    };
    for (int i = 0; i < StadiumMeshes::STAND_TIERS; ++i)
        for (float z : {-60.0f, 0.0f, 35.0f}) {
            float height = -1.0f;
            const float x = (float(i) + 0.4f) * StadiumMeshes::STAND_TIER_DEPTH;
            EXPECT_EQ(coverAt(x, z, height), 1) << "tier " << i << " at z " << z;
            EXPECT_NEAR(height, StadiumMeshes::STAND_FRONT_HEIGHT + float(i) * StadiumMeshes::STAND_TIER_RISE, 1e-4f)
                << "tier " << i;
        }
    int inward = 0;
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
        const Vec3 w = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
        inward += glm::dot(w, m->normals[a] + m->normals[b] + m->normals[c]) >= 0.0f;
    }
    EXPECT_EQ(inward, 0) << "faces whose front looks inwards";
}

// Far across the stadium each crowd batch draws a lighter form of its figures, bound to
// the same bones in the same way.
TEST(HeadlessStadium, CrowdBatchesHaveALighterFarFormOnTheSameBones) {
    auto prefs = engine::PrefStore::openScratch();
    engine::World world(5);
    game::TrackScene::build(world, prefs.get(), "");
    GameObject* stadium = world.find("Stadium");
    ASSERT_NE(stadium, nullptr);
    size_t batches = 0;
    for (auto* r : stadium->getComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        if (r->gameObject().name() != "Spectator Figures") continue;
        ++batches;
        ASSERT_TRUE(r->farMesh) << "batch " << batches;
        EXPECT_EQ(r->farDistance, game::StadiumBuilder::CROWD_FAR_DISTANCE);
        const engine::Mesh &nearMesh = *r->sharedMesh, &farMesh = *r->farMesh;
        ASSERT_EQ(farMesh.bindPoses.size(), nearMesh.bindPoses.size());
        for (size_t b = 0; b < nearMesh.bindPoses.size(); ++b) EXPECT_EQ(farMesh.bindPoses[b], nearMesh.bindPoses[b]);
        ASSERT_EQ(farMesh.boneWeights.size(), farMesh.positions.size());
        for (const engine::BoneWeight& w : farMesh.boneWeights) ASSERT_LT(w.index[0], int(r->bones.size()));
        EXPECT_LT(farMesh.triangleCount() * 3, nearMesh.triangleCount() * 2) << "a third lighter at least";
        EXPECT_LT(farMesh.positions.size(), nearMesh.positions.size());
    }
    EXPECT_GE(batches, size_t(2 * 6));
}

// Far figures face the track (+z) and are seen only from in front of the stands: from
// there a ray meets the outside of a face first, never the inside of one through a gap
// (back faces are culled, so a gap would show what lies behind the figure); and the
// arm, capped at both ends, is closed, every edge shared by two faces wound opposite ways,
// so a light from anywhere casts its whole shadow.
TEST(HeadlessStadium, FarCrowdFiguresShowNoGapsFromTheTrack) {
    using game::StadiumMeshes;
    // The nearest face a ray from `from` along unit `dir` meets, as whether it faces the ray.
    const auto nearestFacesRay = [](const engine::Mesh& m, const Vec3& from, const Vec3& dir, bool& facing) {
        float best = 1e9f;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
            const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
            const float det = glm::dot(e1, p);
            if (std::abs(det) < 1e-9f) continue;
            const Vec3 s = from - a;
            const float u = glm::dot(s, p) / det;
            const Vec3 q = glm::cross(s, e1);
            const float v = glm::dot(dir, q) / det, d = glm::dot(e2, q) / det;
            if (u < 0.0f || v < 0.0f || u + v > 1.0f || d <= 0.0f || d >= best) continue;
            best = d;
            facing = glm::dot(m.normals[m.indices[t]], dir) < 0.0f;
        }
        return best < 1e9f;
    };
    const Vec3 views[] = {Vec3(0, 0, -1), glm::normalize(Vec3(1, 0, -1)), glm::normalize(Vec3(-1, 0, -1)),
                          glm::normalize(Vec3(0, -1, -1)), glm::normalize(Vec3(0.6f, -0.4f, -1))};
    const std::shared_ptr<engine::Mesh> meshes[] = {StadiumMeshes::spectatorBodyFar(2, 1),
                                                    StadiumMeshes::spectatorArmFar(4)};
    for (const auto& m : meshes) {
        Vec3 lo, hi;
        m->bounds(lo, hi);
        for (const Vec3& dir : views) {
            // Rays on a grid across the plane facing the view, well outside the figure.
            const Vec3 side = glm::normalize(glm::cross(dir, Vec3(0, 1, 0))), up = glm::cross(side, dir);
            const Vec3 mid = (lo + hi) * 0.5f;
            const float reach = glm::length(hi - lo);
            int hits = 0, gaps = 0;
            for (float i = -reach; i <= reach; i += reach / 60.0f)
                for (float j = -reach; j <= reach; j += reach / 60.0f) {
                    bool facing = false;
                    if (!nearestFacesRay(*m, mid - dir * (4.0f * reach) + side * i + up * j, dir, facing)) continue;
                    ++hits;
                    gaps += !facing;
                }
            EXPECT_GT(hits, 100) << m->name;
            EXPECT_EQ(gaps, 0) << m->name << " seen along " << dir.x << ", " << dir.y << ", " << dir.z;
        }
    }
    // The arm: each edge, by its corners' places, in exactly two faces and once each way.
    const auto arm = StadiumMeshes::spectatorArmFar(4);
    const auto key = [](const Vec3& p) { return std::tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)); };
    std::vector<std::pair<decltype(key(Vec3())), decltype(key(Vec3()))>> edges;
    for (size_t t = 0; t + 2 < arm->indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(key(arm->positions[arm->indices[t + size_t(k)]]),
                               key(arm->positions[arm->indices[t + size_t((k + 1) % 3)]]));
    for (const auto& [from, to] : edges) {
        EXPECT_EQ(std::count(edges.begin(), edges.end(), std::pair(from, to)), 1);
        EXPECT_EQ(std::count(edges.begin(), edges.end(), std::pair(to, from)), 1) << "an edge of one face only";
    }
}

// The infield is the inside of its rim, laid once: its triangles, all wound one way, add
// up to the area of the (convex) rim polygon, so none overlaps another and none is missing.
TEST(HeadlessStadium, InfieldCoversTheInsideOfItsRimOnce) {
    const auto m = game::TrackMeshes::infield();
    ASSERT_FALSE(m->indices.empty());
    double area = 0.0;
    int wound[2] = {0, 0};
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
        const float y = glm::cross(b - a, c - a).y;
        ++wound[y > 0.0f];
        area += 0.5 * std::abs(double(y));
        EXPECT_EQ(a.y, 0.0f);
    }
    EXPECT_EQ(wound[1], 0) << "triangles wound the other way";
    // The rim polygon: the vertices in order of angle round their centroid.
    Vec3 centre(0.0f);
    for (const Vec3& p : m->positions) centre += p / float(m->positions.size());
    std::vector<Vec3> rim = m->positions;
    std::sort(rim.begin(), rim.end(), [&](const Vec3& p, const Vec3& q) {
        return std::atan2(p.z - centre.z, p.x - centre.x) < std::atan2(q.z - centre.z, q.x - centre.x);
    });
    double polygon = 0.0;
    for (size_t i = 0; i < rim.size(); ++i) {
        const Vec3& p = rim[i];
        const Vec3& q = rim[(i + 1) % rim.size()];
        polygon += 0.5 * (double(p.x) * q.z - double(q.x) * p.z);
    }
    EXPECT_NEAR(area, std::abs(polygon), std::abs(polygon) * 1e-4);
    EXPECT_GT(area, 1000.0) << "the whole infield, world units squared";
}

// The kerb's top faces up and its side faces the lanes all the way round, so the sun lights
// it alike on both straights and round the curves: each normal is unit length, and a side's
// points away from the infield's spine (the line between the curve centres).
TEST(HeadlessStadium, TheKerbsSideFacesTheLanesAllRound) {
    const auto m = game::TrackMeshes::kerb();
    ASSERT_EQ(m->normals.size(), m->positions.size());
    const Vec3 c1 = TrackGeometry::curve1Centre(), c2 = TrackGeometry::curve2Centre();
    int sides = 0, west = 0;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const Vec3& p = m->positions[i];
        const Vec3& n = m->normals[i];
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << i;
        if (n.y > 0.999f) continue;  // the top
        ++sides;
        ASSERT_NEAR(n.y, 0.0f, 1e-5f) << i;
        const Vec3 spine(c1.x, p.y, std::clamp(p.z, std::min(c1.z, c2.z), std::max(c1.z, c2.z)));
        const Vec3 away = glm::normalize(p - spine);
        ASSERT_GT(glm::dot(n, away), 0.999f) << "at " << p.x << " " << p.z;
        west += p.x < c1.x;
    }
    EXPECT_GT(sides, 0);
    EXPECT_GT(west, sides / 4) << "the side goes round both straights";
}

// A painted lane number covers exactly its glyph's cells: the centre of every painted cell
// is covered, of every blank one not, and the paint's area is one cell for each painted one.
TEST(HeadlessStadium, LaneNumbersPaintExactlyTheirGlyphsCells) {
    // The glyphs as drawn: 5 × 7 cells, top row first (as in the track's lane numbers).
    const char* glyphs[10][7] = {
        {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
        {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
        {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
        {"####.", "....#", "....#", ".###.", "....#", "....#", "####."},
        {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
        {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
        {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
        {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
        {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
        {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
    };
    for (int d = 0; d < 10; ++d) {
        game::MeshBuilder b;
        // Flat at the origin, its top along +z (so its right along +x), one unit a cell.
        game::TrackMeshes::digit(b, d, Vec3(0.0f), Vec3(0, 0, 1), 7.0f);
        const auto m = b.build("Digit");
        double area = 0.0;
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const Vec3 a = m->positions[m->indices[t]], p = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
            area += 0.5 * std::abs(double(glm::cross(p - a, c - a).y));
        }
        const auto covered = [&](float x, float z) {
            for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
                const Vec3 a = m->positions[m->indices[t]], p = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
                const float d0 = (p.x - a.x) * (z - a.z) - (p.z - a.z) * (x - a.x);
                const float d1 = (c.x - p.x) * (z - p.z) - (c.z - p.z) * (x - p.x);
                const float d2 = (a.x - c.x) * (z - c.z) - (a.z - c.z) * (x - c.x);
                if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
            }
            return false;
        };
        int painted = 0;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                const bool paint = glyphs[d][row][col] == '#';
                painted += paint;
                EXPECT_EQ(covered(float(col) - 2.0f, 3.0f - float(row)), paint) << "digit " << d << " row " << row << " col " << col;
            }
        EXPECT_NEAR(area, double(painted), 1e-3) << "digit " << d;
    }
    // As the track draws them, one quad a number cut out of the glyph picture: near every
    // cell's corners as at its centre, the picture is painted exactly on the glyph's cells.
    const std::shared_ptr<engine::Texture> picture = game::TrackMeshes::numberGlyphs();
    for (int d = 0; d < 10; ++d) {
        game::MeshBuilder b;
        game::TrackMeshes::digitQuad(b, d, Vec3(0.0f), Vec3(0, 0, 1), 7.0f);
        const auto m = b.build("Digit");
        EXPECT_EQ(m->triangleCount(), 2u);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}}) {
                    const std::optional<engine::Vec2> uv = uvAt(*m, float(col) - 2.0f + dx, 3.0f - float(row) + dz);
                    ASSERT_TRUE(uv) << "digit " << d << " row " << row << " col " << col;
                    const bool paint = picture->getPixelBilinear(uv->x, uv->y).a >= 0.5f;
                    EXPECT_EQ(paint, glyphs[d][row][col] == '#') << "digit " << d << " row " << row << " col " << col;
                }
    }
}
