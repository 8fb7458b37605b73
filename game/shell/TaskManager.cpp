/*
 * Hands the one object reference, gc, to the clone map; queued tasks are plain numbers.
 */
#include "game/shell/TaskManager.h"

#include "game/shell/GlobalController.h"

namespace game {

void TaskManager::remapReferences(const engine::CloneMap& map) { map.remap(gc); }

}  // namespace game
