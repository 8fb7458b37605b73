/*
 * Assembles a race-only world from static steps that keep no state of their own; what they make
 * travels through the RaceManager they fill and the returned Handles. Order matters in build: the
 * race manager comes first because the track and racer parents are written into it, and the
 * templates come before the catalogue, which takes its skeleton from them. loadRacer then turns a
 * finished template and a record into a racer.
 */
#include "game/simulation/RaceWorld.h"

#include <array>
#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/assets/ClothingCatalogue.h"
#include "game/attributes/ClothingManager.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceManager.h"
#include "game/race/SplitsController.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/simulation/RaceStarter.h"
#include "game/simulation/RacerTemplate.h"

namespace game {

using engine::GameObject;

void RaceWorld::setGravity(engine::World& world) {
    // WORLD_GRAVITY is a positive magnitude, so it is negated to pull down: 9.81 gives (0, -9.81,
    // 0).
    engine::PhysicsWorld::of(world).setGravity(engine::Vec3(0.0f, -WORLD_GRAVITY, 0.0f));
}

TrackBuilder::Track RaceWorld::buildTrack(engine::World& world, RaceManager& rm, GameObject* managers,
                                          SplitsController*& splits, const TrackBuilder::StartFraming& frame) {
    // Assigned through the reference parameter, so the caller holds the controller too, and done
    // before the track build, which dereferences it.
    splits = world.createObject("Splits Controller", managers)->addComponent<SplitsController>();
    rm.splitsController = splits;
    return TrackBuilder::build(world, rm, *splits, frame);
}

void RaceWorld::buildRacerParents(engine::World& world, RaceManager& rm) {
    GameObject* racers = world.createObject("Racers");
    rm.RacersBackEndParent = world.createObject("Back End", racers);
    rm.RacersFieldParent = world.createObject("Field", racers);
}

RaceWorld::Templates RaceWorld::buildTemplates(engine::World& world) {
    GameObject* holder = world.createObject("Templates");
    // Switched off before the templates are built, so they are created under an inactive parent
    // and are not active even briefly.
    holder->setActive(false);
    Templates t;
    t.racer = RacerTemplate::build(world, holder, false);
    t.bot = RacerTemplate::build(world, holder, true);
    // Both builds name their object "Racer"; the new name tells the two apart.
    t.bot->setName("Bot Template");
    return t;
}

ClothingManager* RaceWorld::wireCatalogue(engine::World& world, GameObject* parent,
                                          std::initializer_list<GameObject*> racerTemplates) {
    auto* catalogue = world.createObject("Clothing Manager", parent)->addComponent<ClothingManager>();
    bool filled = false;
    for (GameObject* t : racerTemplates) {
        PlayerAttributes* att = t ? t->getComponent<PlayerAttributes>() : nullptr;
        if (!att) continue;
        // The first template with a body renderer fills the catalogue, and later ones reuse it:
        // given the racer and the bot, the racer fills it and the bot finds filled already true.
        if (!filled && att->smr_dummy) {
            ClothingCatalogue::fill(*catalogue, *att->smr_dummy);
            filled = true;
        }
        // Set before the look is chosen, so the catalogue is in place when setClothing runs.
        att->clothingManager = catalogue;
        att->setClothing(PlayerAttributes::DEFAULT);
    }
    return catalogue;
}

GameObject* RaceWorld::loadRacer(engine::World& world, const GameObject& racerTemplate, GameObject* parent,
                                  const std::string& tag, const std::function<bool(PlayerAttributes&)>& read) {
    GameObject* racer = world.instantiate(racerTemplate, parent);
    racer->setTag(tag);
    auto* att = racer->getComponent<PlayerAttributes>();
    // Each racer gets an array of its own, so writing one racer's bests cannot alter another's. It
    // is made before read runs, so read can replace the -1 entries, which stand for no best.
    att->personalBests = std::make_shared<std::array<float, 4>>(std::array<float, 4>{-1, -1, -1, -1});
    if (!read(*att)) {
        world.destroy(racer);
        // The object is still reachable after destroy, so switching it off keeps a refused racer
        // out of play until it goes.
        racer->setActive(false);
        return nullptr;
    }
    // These four steps apply what the attributes now hold, so they must follow a successful read.
    att->setClothing(PlayerAttributes::FROM_THIS);
    att->setBodyProportions(PlayerAttributes::FROM_THIS);
    att->setStats(PlayerAttributes::FROM_THIS);
    att->setAnimations(PlayerAttributes::FROM_THIS);
    return racer;
}

RaceWorld::Handles RaceWorld::build(engine::World& world) {
    Handles h;
    setGravity(world);
    GameObject* managers = world.createObject("Managers");
    // Before the race controller, as the shell is in the game: see RaceStarter.
    h.starter = world.createObject("Race Starter", managers)->addComponent<RaceStarter>();
    h.rm = world.createObject("Race Manager", managers)->addComponent<RaceManager>();
    h.countdown = world.createObject("Countdown Controller", managers)->addComponent<CountdownController>();
    h.countdown->raceManager = h.rm;
    h.starter->raceManager = h.rm;
    h.starter->countdown = h.countdown;
    // Runs before the track, splits and racer parents exist, so init cannot depend on them.
    h.rm->init();

    h.track = buildTrack(world, *h.rm, managers, h.splits);
    buildRacerParents(world, *h.rm);
    h.templates = buildTemplates(world);
    // No host hands the racers their race: the templates carry it, and every copy keeps it.
    for (GameObject* t : {h.templates.racer, h.templates.bot})
        if (auto* anim = t->getComponent<PlayerAnimationV2>()) anim->raceManager = h.rm;
    // The racer is listed first, so its skeleton is the one the outfits are filled for.
    h.catalogue = wireCatalogue(world, managers, {h.templates.racer, h.templates.bot});
    return h;
}

}  // namespace game
