/*
 * Filters trigger contacts down to colliders tagged "Chest", resolves the racer they belong to and
 * passes it to the SplitsController; a chest without a racer is ignored.
 */
#include "game/race/SplitsLineController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/race/FinishLineController.h"
#include "game/race/SplitsController.h"

namespace game {

void SplitsLineController::remapReferences(const engine::CloneMap& map) { map.remap(sc); }

void SplitsLineController::onTriggerEnter(engine::Collider& other) {
    if (!sc || other.gameObject().tag() != "Chest") return;
    if (engine::GameObject* r = racerOfChest(other)) sc->registerRacer(r);
}

}  // namespace game
