/*
 * Passes menu clicks on as task numbers for the queue to carry out later; without a queue, a click
 * adds no task.
 */
#include "game/menus/ButtonHandler.h"

#include "engine/scene/InterfaceRemap.h"
#include "game/menus/TaskQueue.h"

namespace game {

void ButtonHandler::queue(int task) {
    if (taskManager) taskManager->addTask(task);
}

void ButtonHandler::loadSelectedGhosts() { queue(TaskQueue::LOAD_SELECTED_RACERS); }

void ButtonHandler::loadSelectedPlayer() { queue(TaskQueue::LOAD_SELECTED_PLAYER); }

void ButtonHandler::createCharacter() {
    // Queued first, so the request is already in place when the hooks run.
    queue(TaskQueue::CREATE_RACER);
    if (showInterstitialAd) showInterstitialAd();
    if (baoXiang) baoXiang();
}

void ButtonHandler::clearRacersFromScene() { queue(TaskQueue::CLEAR_RACERS_FROM_SCENE); }

void ButtonHandler::remapReferences(const engine::CloneMap& map) { engine::remapInterface(map, taskManager); }

}  // namespace game
