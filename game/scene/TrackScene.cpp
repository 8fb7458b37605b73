#include "game/scene/TrackScene.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/camera/CameraController.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/menus/AudioController.h"
#include "game/menus/SetupManager.h"
#include "game/model/TrackGeometry.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceManager.h"
#include "game/race/SplitsController.h"
#include "game/race/TipsManager.h"
#include "game/scene/LooksWiring.h"
#include "game/scene/PublisherBuilder.h"
#include "game/scene/ScreensBuilder.h"
#include "game/simulation/RaceWorld.h"
#include "game/shell/GlobalController.h"
#include "game/shell/TaskManager.h"

namespace game {

using engine::GameObject;

namespace {

// Poses a camera start marker so that the follow-behind view (which sits at the marker plus
// its turned offset and takes its rotation) looks from raised on the infield side, behind
// the blocks, at the preview racer standing ahead of the spot, with the lanes and the main
// stand behind it.
void frameStart(GameObject* marker, const LanePoint& spot) {
    using engine::Vec3;
    const Vec3 f = engine::vecNormalized(Vec3(spot.forward.x, 0.0f, spot.forward.z));
    const Vec3 right = engine::rotate(engine::quatLookRotation(f), engine::VEC_RIGHT);
    const Vec3 racer = spot.position + f * SetupManager::PREVIEW_AHEAD + Vec3(0.0f, 1.7f, 0.0f);
    const Vec3 camera = spot.position - f * 12.0f - right * 1.0f + Vec3(0.0f, 5.5f, 0.0f);
    // Aimed a little outside the racer, so the outer lanes' blocks are in the picture too.
    const engine::Quat look = engine::quatLookRotation(racer + right * 1.0f - camera, engine::VEC_UP);
    const Vec3 behind = CameraController::modeOffset(CameraController::STATIONARY, 0.5f);
    marker->transform().setRotation(look);
    marker->transform().setPosition(camera - engine::rotate(look, behind));
}

engine::AudioSource* effect(engine::World& w, GameObject* parent, const char* name, float seconds) {
    GameObject* o = w.createObject(name, parent);
    auto* s = o->addComponent<engine::AudioSource>();
    s->setClip(std::make_shared<engine::AudioClip>(name, seconds, 22050));
    return s;
}

}  // namespace

TrackScene::Handles TrackScene::build(engine::World& world, engine::PrefStore* prefs,
                                     const std::string& leaderboardUrl) {
    Handles h;
    RaceWorld::setGravity(world);

    GameObject* managers = world.createObject("Managers");
    GameObject* gcObj = world.createObject("Global Controller", managers);
    // The shell starts up in its first frame, once every reference below is wired.
    h.gc = gcObj->addComponent<GlobalController>();
    h.gc->prefs = prefs;
    h.tasks = world.createObject("Task Manager", managers)->addComponent<TaskManager>();
    h.tasks->gc = h.gc;
    h.rm = world.createObject("Race Manager", managers)->addComponent<RaceManager>();
    h.rm->gc = h.gc;
    h.countdown = world.createObject("Countdown Controller", managers)->addComponent<CountdownController>();
    h.countdown->raceManager = h.rm;
    h.link = world.createObject("PlayFab Manager", managers)->addComponent<PlayFabManager>();
    h.link->prefs = prefs;
    h.link->serviceUrl = !leaderboardUrl.empty() ? leaderboardUrl
                         : prefs                 ? prefs->getString("Leaderboard URL")
                                                 : std::string();
    h.tips = world.createObject("Tips Manager", managers)->addComponent<TipsManager>();
    h.tips->gc = h.gc;
    h.countdown->tipsManager = h.tips;

    GameObject* audioObj = world.createObject("Audio Controller", managers);
    h.audio = audioObj->addComponent<AudioController>();
    h.audio->prefs = prefs;
    const char* names[AudioController::SOUND_COUNT] = {"Gunshot", "Block Rattle", "Block Exit",
                                                        "Cheering", "Voice Ready", "Voice Set"};
    const float lengths[AudioController::SOUND_COUNT] = {1.2f, 0.6f, 0.5f, 6.0f, 1.4f, 0.8f};
    for (int i = 0; i < AudioController::SOUND_COUNT; ++i)
        h.audio->audioSources[size_t(i)] = effect(world, audioObj, names[i], lengths[i]);

    // The race camera.
    GameObject* cameraObj = world.createObject("Main Camera");
    cameraObj->setTag("MainCamera");
    auto* camera = cameraObj->addComponent<engine::Camera>();
    h.camera = cameraObj->addComponent<CameraController>();
    h.camera->camera = camera;
    h.camera->t = &cameraObj->transform();
    h.camera->prefs = prefs;
    h.camera->selectedEventSource = [gc = h.gc] { return gc->selectedRaceEvent; };

    // Track furniture.
    SplitsController* splits = nullptr;
    TrackBuilder::Track track = RaceWorld::buildTrack(world, *h.rm, managers, splits, frameStart);
    h.camera->trackReferenceObject_start_60m = track.startMarkers[0];
    h.camera->trackReferenceObject_start_100m = track.startMarkers[1];
    h.camera->trackReferenceObject_start_200m = track.startMarkers[2];
    h.camera->trackReferenceObject_start_400m = track.startMarkers[3];
    // The welcome view drifts very slowly: start it where it settles, on the 100m start.
    const engine::Transform& welcome = track.startMarkers[1]->transform();
    cameraObj->transform().setPosition(
        welcome.position() +
        engine::rotate(welcome.rotation(), CameraController::modeOffset(CameraController::STATIONARY_SLOW, 0.5f)));
    cameraObj->transform().setRotation(welcome.rotation());
    h.rm->cameraController = h.camera;

    // Racers: the template (inactive, never raced itself) and the two roster parents.
    RaceWorld::buildRacerParents(world, *h.rm);
    const RaceWorld::Templates templates = RaceWorld::buildTemplates(world);
    h.racerTemplate = templates.racer;
    GameObject* botTemplate = templates.bot;
    h.gc->racerTemplate = h.racerTemplate;
    h.gc->botTemplate = botTemplate;

    auto playerMat = std::make_shared<engine::Material>("HUD Indicator Player");
    playerMat->setColor(engine::Color(0.18f, 0.42f, 1.0f, 1.0f));
    auto otherMat = std::make_shared<engine::Material>("HUD Indicator Other");
    otherMat->setColor(engine::Color(1.0f, 1.0f, 1.0f, 0.6f));
    h.gc->hudIndicatorMat_player = playerMat;
    h.gc->hudIndicatorMat_nonPlayer = otherMat;

    // Wiring of the shell.
    h.gc->raceManager = h.rm;
    h.gc->taskManager = h.tasks;
    h.gc->countdownController = h.countdown;
    h.gc->cameraController = h.camera;
    h.gc->audioController = h.audio;
    h.gc->playFabManager = h.link;
    h.gc->tipsManager = h.tips;
    // The race camera's own rig: shown with the countdown and race screens. The main
    // camera itself stays on, so the stadium is behind every menu as well.
    h.gc->overheadCamera = world.createObject("Race Camera Rig", cameraObj);

    // Stadium, clothing catalogue, racer sounds, themes, big screen, creator stage.
    LooksWiring::Looks looks = LooksWiring::wireScene(world, h, botTemplate, prefs, managers);
    h.clothingPicker = looks.creator.clothingPicker;
    h.colorPicker = looks.creator.colorPicker;
    ScreensBuilder::build(world, h);
    PublisherBuilder::build(world, h, prefs);
    return h;
}

}  // namespace game
