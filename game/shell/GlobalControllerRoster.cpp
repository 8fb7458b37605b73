// The racer roster and race launch of GlobalController.
#include <optional>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/camera/CameraController.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/menus/AudioController.h"
#include "game/menus/UnlockManager.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"
#include "game/shell/GlobalController.h"
#include "game/model/RecordsBook.h"
#include "game/shell/TaskManager.h"

namespace game {

using engine::GameObject;

void GlobalController::doTasks() {
    if (!taskManager) return;
    std::vector<int>& tasks = taskManager->tasks;
    // Everything the tasks store (a race's result: bests, record, run, lists, totals,
    // unsent package, and the unlocks it earned) is one transaction: all of it or none.
    std::optional<engine::PrefStore::Batch> batch;
    if (prefs) batch.emplace(*prefs);
    // The count is re-read each step: a task may queue another.
    for (size_t i = 0; i < tasks.size(); ++i) {
        switch (tasks[i]) {
            case TaskManager::LOAD_SELECTED_RACERS:
                loadSelectedRacers();
                break;
            case TaskManager::LOAD_SELECTED_PLAYER:
                loadSelectedPlayer();
                break;
            case TaskManager::CREATE_RACER:
                createRacer();
                if (!hasInitialSetup && CharacterCreatorScreen)
                    if (GameObject* back = CharacterCreatorScreen->findChild("Back Button")) back->setActive(true);
                break;
            case TaskManager::CLEAR_RACERS_FROM_SCENE:
                clearRacersFromScene();
                break;
            case TaskManager::SAVE_PLAYER:
                savePlayer(lbUpdate);
                break;
            case TaskManager::SETUP_REPLAY:
                setupReplay();
                break;
            case TaskManager::SAVE_USER_PB:
                if (raceManager) saveUserPB(raceManager->raceEvent, raceManager->userPB_time);
                break;
            case TaskManager::SET_USER_RECORD:
                if (raceManager && raceManager->playerAtt)
                    setUserRecord(raceManager->raceEvent, raceManager->userPB_time,
                                  raceManager->playerAtt->racerName);
                break;
            case TaskManager::SAVE_DEFAULT_CAMERA_MODES:
                if (cameraController && prefs) {
                    prefs->setInt("Camera Gameplay Mode", cameraController->cameraGameplayMode);
                    prefs->setInt("Camera Replay Mode", cameraController->cameraReplayMode);
                }
                break;
            default:
                break;
        }
    }
    tasks.clear();
    if (unlockManager) unlockManager->storeEarned();
    // A failed commit stored nothing; the store's failure report shows the notification.
    if (batch && !batch->commit()) engine::Log::write("the deferred tasks' writes were not saved");
}

GameObject* GlobalController::getRandomBot() {
    GameObject* source = botTemplate ? botTemplate : racerTemplate;
    if (!source || !raceManager) return nullptr;
    GameObject* bot = world().instantiate(*source, raceManager->RacersBackEndParent);
    bot->setTag("Bot (Back End)");
    bot->setActive(false);
    auto* att = bot->getComponent<PlayerAttributes>();
    att->setInfo(PlayerAttributes::RANDOM, playFabManager ? playFabManager->thisUserDisplayName : "");
    att->finishTime = -1.0f;
    att->personalBests->fill(-1.0f);
    att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    att->pathLength = PlayerAttributes::DEFAULT_PATH_LENGTH;
    // Looks before stats: the stats read the leg proportions.
    att->setClothing(PlayerAttributes::RANDOM);
    att->setBodyProportions(PlayerAttributes::RANDOM);
    att->setStats(PlayerAttributes::RANDOM);
    att->setAnimations(PlayerAttributes::RANDOM);
    return bot;
}

void GlobalController::loadBots(int count) {
    for (int i = 0; i < count; ++i)
        if (GameObject* b = getRandomBot()) racers_backEnd.push_back(b);
}

void GlobalController::clearListAndObjects(std::vector<GameObject*>& list) {
    list.clear();
    if (!raceManager) return;
    GameObject* parent = nullptr;
    if (&list == &racers_backEnd) parent = raceManager->RacersBackEndParent;
    if (&list == &racers) {
        parent = raceManager->RacersFieldParent;
        raceManager->forgetField();
    }
    if (!parent) return;
    for (GameObject* child : parent->children()) world().destroy(child);
}

void GlobalController::clearRacersFromScene() {
    clearListAndObjects(racers);
    clearListAndObjects(racers_backEnd);
    clearListAndObjects(racers_backEnd_replay);
}

void GlobalController::startNewRace() { startRaceAsLive(true); }

void GlobalController::startRaceAsLive(bool newLanes) {
    world().time().setTimeScale(1.0f);
    startRace(selectedRaceEvent, RaceManager::VIEW_MODE_LIVE, newLanes);
}

void GlobalController::startRace(int raceEvent, int viewMode, bool newLanes) {
    if (viewMode == RaceManager::VIEW_MODE_LIVE) {
        // A false start waiting to restart is overtaken by this start.
        if (raceManager && raceManager->playerAnim) raceManager->playerAnim->stopSequence("falseStart");
        if (countdownController) countdownController->showCountdownText();
        if (audioController) audioController->playSound(AudioController::VOICE_READY, 0.0f);
    } else if (countdownController) {
        countdownController->hideCountdownText();
    }
    goCountDownScreen();
    startSequence(setupRaceWhenReady(raceEvent, viewMode, newLanes));
}

engine::Sequence GlobalController::setupRaceWhenReady(int raceEvent, int viewMode, bool newLanes) {
    co_await engine::waitUntil([this] { return !taskManager || taskManager->tasks.empty(); });
    // A finish that came in after the restart was asked for is still a finished run: it is
    // handed over and stored before its race is cleared.
    if (raceManager && raceManager->playerFinished && raceManager->viewMode == RaceManager::VIEW_MODE_LIVE) {
        raceManager->playerFinished = false;
        startSequence(endRace());
        doTasks();
    }
    clearListAndObjects(racers);
    bool live = viewMode == RaceManager::VIEW_MODE_LIVE;
    int cameraMode = cameraController ? (live ? cameraController->cameraGameplayMode : cameraController->cameraReplayMode)
                                      : 0;
    if (!raceManager) co_return;
    if (live && !refusedPlayer_.empty()) {
        // A race without its player would start an empty track: back to the setup screen.
        if (countdownController && countdownController->isRunning) countdownController->cancelCountdown();
        clearListAndObjects(racers_backEnd);
        startSequence(showNotificationBlip(RACER_DAMAGED_TEXT + refusedPlayer_, 6.0f));
        refusedPlayer_.clear();
        // The fade to the countdown screen is still running: the way back starts after it.
        co_await engine::waitUntil([this] { return allowInput; });
        goSetupScreen();
        co_return;
    }
    raceManager->difficultyOverride = botDifficultyOverride;
    racers = raceManager->setupRace(live ? racers_backEnd : racers_backEnd_replay, raceEvent, viewMode, newLanes);
    if (cameraController && raceManager->player) cameraController->setCameraFocus(raceManager->player, cameraMode);
}

void GlobalController::restartRace() {
    if (cameraController && prefs) prefs->setInt("Camera Gameplay Mode", cameraController->cameraGameplayMode);
    startRaceAsLive(false);
}

void GlobalController::startRaceAsReplay() {
    if (raceManager && raceManager->viewMode != RaceManager::VIEW_MODE_REPLAY && taskManager)
        taskManager->addTask(TaskManager::SETUP_REPLAY);
    startRace(selectedRaceEvent, RaceManager::VIEW_MODE_REPLAY, false);
}

void GlobalController::showResultsScreen() {
    startSequence(endRace());
    goFinishScreen();
}

engine::Sequence GlobalController::endRace() {
    lbUpdate = false;
    if (raceManager && taskManager && raceManager->racerPB && !raceManager->cancelSaveGhost) {
        if (raceManager->userPB) {
            lbUpdate = true;
            taskManager->addTask(TaskManager::SAVE_USER_PB);
            taskManager->addTask(TaskManager::SET_USER_RECORD);
        }
        taskManager->addTask(TaskManager::SAVE_PLAYER);
    }
    if (taskManager) taskManager->addTask(TaskManager::SAVE_DEFAULT_CAMERA_MODES);
    co_await engine::nextFrame();
}

engine::Sequence GlobalController::handleLeaderboardSend(std::string package, int raceEvent) {
    // The package waits in the store until the link confirms it.
    if (prefs) RecordsBook::keepUnsent(*prefs, raceEvent, package);
    PlayFabManager* link = playFabManager;
    if (!link) co_return;
    if (!link->loggedIn) {
        link->loginError = false;
        startSequence(handleLogin(true, false));
        co_await engine::waitUntil([link] { return link->loggedIn || link->loginError; });
        if (!link->loggedIn) co_return;
    }
    link->leaderboardSent = false;
    link->leaderboardSendFailure = false;
    link->sendLeaderboard(package);
    co_await engine::waitUntil([link] { return link->leaderboardSent || link->leaderboardSendFailure; });
    if (link->leaderboardSent && prefs) RecordsBook::confirmSent(*prefs, raceEvent, package);
    // The package stays unsent; only a newer game can submit it.
    if (!link->leaderboardSent && link->sendNeedsUpdate)
        startSequence(showNotificationBlip(UPDATE_TO_SUBMIT_NOTICE, 4.0f));
}

void GlobalController::sendUnsentScores() {
    if (!prefs) return;
    for (int e = 0; e < 4; ++e) {
        std::string p = prefs->getString(RecordsBook::unsentKey(e), RecordsBook::NO_PACKAGE);
        if (p == RecordsBook::NO_PACKAGE) continue;
        // The service re-runs only its own simulation: a package recorded before the
        // simulation changed would only be refused, and the game is already up to date.
        if (!RecordsBook::reRunnable(p)) {
            engine::Log::write("leaderboard package for event " + std::to_string(e) +
                               " is from an older simulation and stays unsent");
            continue;
        }
        startSequence(handleLeaderboardSend(p, e));
    }
}

}  // namespace game
