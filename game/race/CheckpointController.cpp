/*
 * Arms the finish line when the player's own chest enters this trigger; other chests, or a missing
 * finish line or player, change nothing.
 */
#include "game/race/CheckpointController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/race/FinishLineController.h"

namespace game {

void CheckpointController::onTriggerEnter(engine::Collider& other) {
    if (!flc || other.gameObject().tag() != "Chest") return;
    if (player && racerOfChest(other) == player) flc->isActive = true;
}

void CheckpointController::remapReferences(const engine::CloneMap& map) {
    map.remap(flc);
    map.remap(player);
}

}  // namespace game
