/*
 * Passes accepted chest crossings to the race manager and counts them; the chest-to-racer lookup
 * here also serves the checkpoint.
 */
#include "game/race/FinishLineController.h"

#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "game/race/RaceManager.h"

namespace game {

engine::GameObject* racerOfChest(engine::Collider& chest) {
    engine::GameObject* o = &chest.gameObject();
    // With fewer than seven ancestors the walk ends in null, which onTriggerEnter rejects.
    for (int i = 0; i < 7 && o; ++i) o = o->parent();
    return o;
}

void FinishLineController::init() {
    isActive = false;
    finishers = 0;
}

void FinishLineController::onTriggerEnter(engine::Collider& other) {
    if (!raceManager || other.gameObject().tag() != "Chest") return;
    engine::GameObject* r = racerOfChest(other);
    if (!r) return;
    // A time of exactly 3 s is still too early; only the player also needs isActive.
    if (raceManager->raceTime > 3.0f && (r != raceManager->player || isActive)) {
        raceManager->addFinisher(r);
        ++finishers;
    }
}

void FinishLineController::remapReferences(const engine::CloneMap& map) {
    map.remap(raceManager);
    map.remap(yayParticles);
}

}  // namespace game
