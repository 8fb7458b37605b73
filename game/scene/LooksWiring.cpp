/*
 * Assembles what the Track scene looks and sounds like around racers that already exist as
 * templates. wireScene sets the order: the stadium comes first, because its materials, centre and
 * camera position feed the environment and the big screen. The racer templates then get their
 * catalogue, sounds and shadow outline, and the creator stage is built from the finished racer
 * template. Missing handles are skipped one by one, so a scene without a race manager or a shell
 * still gets the rest.
 */
#include "game/scene/LooksWiring.h"

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/assets/RacerModel.h"
#include "game/assets/RacerSounds.h"
#include "game/assets/SoundEffects.h"
#include "game/camera/BigScreenCameraController.h"
#include "game/camera/DelayedCamera.h"
#include "game/camera/DisplaySettings.h"
#include "game/camera/EnvironmentController.h"
#include "game/camera/EnvironmentThemes.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/racer/RacerAudio.h"
#include "game/model/TrackGeometry.h"
#include "game/shell/GlobalController.h"
#include "game/simulation/RaceWorld.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {

/// The racer sounds: the gun and the blocks are the stadium's effects, heard from the racer.
struct RacerClips {
    // The clips are shared pointers, so each audio source can keep its clip after the local
    // RacerClips in addRacerAudio is gone.
    std::shared_ptr<engine::AudioClip> gun = SoundEffects::gunshot();
    std::shared_ptr<engine::AudioClip> rattle = SoundEffects::blockRattle();
    std::shared_ptr<engine::AudioClip> exit = SoundEffects::blockExit();
    std::shared_ptr<engine::AudioClip> footfall = RacerSounds::footfall();
    std::shared_ptr<engine::AudioClip> wind = RacerSounds::wind();
};

/// The picture size the delayed camera sizes its target and frames by.
const DisplaySettings& bigScreenPicture() {
    // Filled once, on the first call, and kept for the rest of the program. It has to be static
    // because the delayed camera is given its address, not a copy.
    static const DisplaySettings picture = [] {
        DisplaySettings d;
        d.width = LooksWiring::BIG_SCREEN_WIDTH;
        d.height = LooksWiring::BIG_SCREEN_HEIGHT;
        return d;
    }();
    return picture;
}

// Gives every sound its own child object under the given name, so the volume and loop setting of
// one sound leave the others alone.
engine::AudioSource* source(engine::World& w, GameObject* parent, const char* name,
                            const std::shared_ptr<engine::AudioClip>& clip, float volume, bool loop = false) {
    auto* s = w.createObject(name, parent)->addComponent<engine::AudioSource>();
    s->setClip(clip);
    s->setVolume(volume);
    s->setLoop(loop);
    return s;
}

}  // namespace

LooksWiring::Looks LooksWiring::wireScene(engine::World& world, TrackScene::Handles& h, GameObject* botTemplate,
                                          engine::PrefStore* prefs, GameObject* managers) {
    Looks l;
    l.stadium = StadiumBuilder::build(world);
    // The blocks belong to the race manager, so without one there is nothing to dress.
    if (h.rm) StadiumBuilder::dressStartingBlocks(*h.rm);
    l.catalogue = RaceWorld::wireCatalogue(world, managers, {h.racerTemplate, botTemplate});
    for (GameObject* t : {h.racerTemplate, botTemplate})
        if (t) addRacerAudio(world, *t);
    // The outline is a mesh made for drawing, so a world that isn't drawn skips the work. This
    // runs after wireCatalogue, once the catalogue has been wired to both templates.
    if (world.isDrawn()) castLightShadows({h.racerTemplate, botTemplate});
    l.environment = wireEnvironment(world, managers, prefs, l.stadium);
    if (h.rm) l.bigScreen = wireBigScreen(world, l.stadium, *h.rm);
    // Without a racer template the creator stage keeps its default values, and those are what the
    // shell receives below.
    if (h.racerTemplate) l.creator = CreatorStageBuilder::build(world, *h.racerTemplate);
    if (h.gc) {
        h.gc->environmentController = l.environment.controller;
        h.gc->previewRacer_creation = l.creator.previewRacer;
        h.gc->previewCamera_creation = l.creator.cameraObject;
    }
    return l;
}

RacerAudio* LooksWiring::addRacerAudio(engine::World& world, GameObject& racer) {
    // Checked before the clips are fetched or the "Sounds" object is made, so calling this twice
    // on one racer adds no second set of sources.
    if (auto* existing = racer.getComponent<RacerAudio>()) return existing;
    const RacerClips c;
    GameObject* sounds = world.createObject("Sounds", &racer);
    // The position is local to the racer, 1.8 units above its origin, so the sounds travel with
    // it.
    sounds->transform().setLocalPosition(Vec3(0.0f, 1.8f, 0.0f));
    auto* audio = racer.addComponent<RacerAudio>();
    audio->as_startingGun = source(world, sounds, RacerAudio::STARTING_GUN, c.gun, 1.0f);
    audio->as_blockRattle = source(world, sounds, RacerAudio::BLOCK_RATTLE, c.rattle, 0.7f);
    audio->as_blockExit = source(world, sounds, RacerAudio::BLOCK_EXIT, c.exit, 0.8f);
    audio->as_footfall = source(world, sounds, RacerAudio::FOOTFALL, c.footfall, 0.45f);
    audio->as_wind = source(world, sounds, RacerAudio::WIND, c.wind, 0.3f, true);
    return audio;
}

void LooksWiring::castLightShadows(std::initializer_list<GameObject*> racerTemplates) {
    // Built at the first template that has a body layer and reused for the next, so two templates
    // cost one mesh.
    std::shared_ptr<engine::Mesh> outline;
    for (GameObject* t : racerTemplates) {
        PlayerAttributes* att = t ? t->getComponent<PlayerAttributes>() : nullptr;
        if (!att || !att->smr_dummy) continue;
        // The templates share a skeleton, as they share the catalogue's meshes.
        if (!outline) outline = RacerModel::shadowMesh(RacerModel::skeletonOf(*att->smr_dummy));
        att->smr_dummy->shadowMesh = outline;
        att->smr_dummy->castShadows = true;
        // The outline already covers the clothes. If these layers kept casting, their shadows
        // would be drawn on top of it. A template may lack any of them.
        for (engine::SkinnedMeshRenderer* layer : {att->smr_top, att->smr_bottoms, att->smr_shoes})
            if (layer) layer->castShadows = false;
    }
}

LooksWiring::Environment LooksWiring::wireEnvironment(engine::World& world, GameObject* parent, engine::PrefStore* prefs,
                                                      const StadiumBuilder::Stadium& stadium) {
    Environment e;
    GameObject* envObject = world.createObject("Environment", parent);
    e.controller = envObject->addComponent<EnvironmentController>();
    e.controller->prefs = prefs;
    // Environment and stadium share this one material, so a theme's track colour set through the
    // controller shows on the stadium's track.
    e.controller->trackMaterial = stadium.trackMaterial;

    GameObject* sunObject = world.createObject("Sun", envObject);
    e.sun = sunObject->addComponent<engine::Light>();
    e.sun->setType(engine::Light::Type::Directional);
    e.sun->setShadows(true);
    e.sun->setShadowInterval(SHADOW_INTERVAL);
    e.controller->light = e.sun;
    // Themes are wired before any look is applied below, since the setters take a theme's index.
    EnvironmentThemes::wire(*e.controller, world, envObject, stadium.centre);

    // The renderer showers an effect named "Rain" round the viewer wherever it stands; it
    // lives under the environment, which is never hidden, so screen changes never stop it.
    GameObject* rainObject = world.createObject("Rain", envObject);
    rainObject->transform().setPosition(stadium.centre + Vec3(0.0f, 30.0f, 0.0f));
    rainObject->transform().setRotation(engine::quatFromEuler(Vec3(90.0f, 0.0f, 0.0f)));
    e.rain = rainObject->addComponent<engine::ParticleEffect>();
    EnvironmentThemes::configureRain(*e.rain);
    e.controller->rainParticles = e.rain;

    // The stored theme's look from the first frame on; storing it is start-up's business.
    int theme = prefs ? prefs->getInt(EnvironmentController::THEME_KEY, EnvironmentController::SUNNY)
                      : EnvironmentController::SUNNY;
    // A stored number outside the list falls back to the sunny theme. With five themes, 0 to 4
    // pass while -1 and 5 become SUNNY, so the setters below always get a valid index.
    if (theme < 0 || theme >= e.controller->themeCount()) theme = EnvironmentController::SUNNY;
    e.controller->currentTheme = theme;
    e.controller->setSkybox(theme);
    e.controller->setTrackColor(theme);
    e.controller->setLightPosition(theme);
    e.controller->setLightIntensity(theme);
    e.controller->setAmbientLight(theme);
    // Rain belongs to the overcast theme alone; for the others the effect is left unstarted here.
    if (theme == EnvironmentController::OVERCAST) e.rain->play();
    return e;
}

LooksWiring::BigScreen LooksWiring::wireBigScreen(engine::World& world, const StadiumBuilder::Stadium& stadium,
                                                  RaceManager& rm) {
    BigScreen b;
    GameObject* camObject = world.createObject("Big Screen Camera", stadium.root);
    camObject->transform().setPosition(stadium.bigScreenCameraPosition);
    // Until the first race it shows the middle of the finishing straight.
    camObject->transform().lookAt(Vec3(TrackGeometry::laneRadius(4), 0.0f, stadium.centre.z));
    b.camera = camObject->addComponent<engine::Camera>();
    b.camera->setFieldOfView(BIG_SCREEN_FOV);
    // The casts matter: 320 / 180 in whole numbers is 1 and would squash the picture, while as
    // floats it is about 1.78.
    b.camera->setAspect(float(BIG_SCREEN_WIDTH) / float(BIG_SCREEN_HEIGHT));
    b.camera->depth = -1.0f;  // drawn before the main camera, which shows its picture
    // Clears two bits and leaves every other layer visible. Were the layers 3 and 5, the mask
    // would be ~0x28. The crowd and the fine paint are thus left out of this second scene pass.
    b.camera->cullingMask = ~((1u << StadiumBuilder::CROWD_LAYER) | (1u << StadiumBuilder::FINE_PAINT_LAYER));
    b.camera->drawInterval = BIG_SCREEN_DRAW_INTERVAL;
    b.follow = camObject->addComponent<BigScreenCameraController>();
    b.follow->raceManager = &rm;
    b.delayed = camObject->addComponent<DelayedCamera>();
    b.delayed->renderCamera = b.camera;
    // Stored as a pointer, which stays valid because bigScreenPicture returns a static object.
    b.delayed->display = &bigScreenPicture();
    b.delayed->bufferSize = BIG_SCREEN_FRAMES;
    b.delayed->screenMaterial = stadium.bigScreenMaterial;
    return b;
}

}  // namespace game
