#include "game/menus/ButtonHandler.h"

#include "game/shell/TaskManager.h"

namespace game {

void ButtonHandler::queue(int task) {
    if (taskManager) taskManager->addTask(task);
}

void ButtonHandler::loadSelectedGhosts() { queue(TaskManager::LOAD_SELECTED_RACERS); }

void ButtonHandler::loadSelectedPlayer() { queue(TaskManager::LOAD_SELECTED_PLAYER); }

void ButtonHandler::createCharacter() {
    queue(TaskManager::CREATE_RACER);
    if (showInterstitialAd) showInterstitialAd();
    if (baoXiang) baoXiang();
}

void ButtonHandler::clearRacersFromScene() { queue(TaskManager::CLEAR_RACERS_FROM_SCENE); }

void ButtonHandler::remapReferences(const engine::CloneMap& map) { map.remap(taskManager); }

}  // namespace game
