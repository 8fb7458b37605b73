// Start-up and first-run defaults of GlobalController.
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/CameraController.h"
#include "game/camera/EnvironmentController.h"
#include "game/menus/AudioController.h"
#include "game/menus/MusicManager.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/SettingsManager.h"
#include "game/menus/SetupManager.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "game/shell/GlobalController.h"
#include "game/shell/SaveRepair.h"
#include "game/shell/WindowController.h"

namespace game {

// Called by start() unless the store holds hasInitialSetup as 1. This method does not write that
// flag itself, so until it is stored elsewhere each start writes the defaults again.
void GlobalController::runFirstTimeOperations() {
    // All defaults or none: a start killed half-way runs them again.
    std::optional<engine::PrefStore::Batch> batch;
    if (prefs) batch.emplace(*prefs);
    const int events[] = {RaceManager::RACE_EVENT_100M, RaceManager::RACE_EVENT_200M, RaceManager::RACE_EVENT_400M,
                          RaceManager::RACE_EVENT_60M};
    // Both loops run before the store check, so the two setters are called even when there is no
    // store.
    for (int e : events) saveUserPB(e, NO_TIME);
    for (int e : events) setUserRecord(e, NO_TIME, "None");
    if (!prefs) return;
    prefs->setInt("Total Score1", 0);
    prefs->setInt("Total Score (Best Racer)1", 0);
    // From here to Theme, all values but the two Controls entries are repeated in start() as its
    // fallbacks without a store. A default changed here needs the same change there.
    prefs->setFloat("Audio Volume", 0.04f);
    prefs->setInt("Camera Gameplay Mode", CameraController::SIDE_RIGHT);
    prefs->setInt("Camera Replay Mode", CameraController::TV);
    prefs->setFloat("Camera Distance", 0.5f);
    prefs->setInt("Controls Left", 276);
    prefs->setInt("Controls Right", 275);
    prefs->setString("Display Mode", "Full screen");
    prefs->setInt("Character Slots", 1);
    prefs->setInt("Downloaded Ghosts", 0);
    prefs->setInt("Theme", 0);
    batch->commit();
}

// Order matters: repairs run before the first setting is read, first-run defaults are written
// before the managers get their values, and the identifier lists are read before buttons are
// rebuilt from them. Without a store the fallbacks below stand in and both lists stay empty.
void GlobalController::start() {
    if (!prefs) {
        engine::Log::write("GlobalController has no preference store; nothing is kept");
    }
    if (prefs) {
        // Installed before the repairs, so that a write failing during them can already raise the
        // flag. The handler only sets writeFailed_ and ignores the text it is given.
        prefs->setWriteFailureHandler([this](const std::string&) { writeFailed_ = true; });
        for (const std::string& line : SaveRepair::run(*prefs)) engine::Log::write("save data repaired: " + line);
    }
    // First in the strip's queue: what happened to the save data comes before anything else.
    if (!startupNotice.empty()) startSequence(showNotificationBlip(startupNotice, 10.0f));
    if (transitionGroup) transitionGroup->alpha = 1.0f;
    if (TransitionScreen) TransitionScreen->setActive(true);
    if (cameraController) cameraController->setCameraFocus(std::string("100m Start"), CameraController::STATIONARY_SLOW);

    // Anything but a stored 1, including no store at all, counts as a first run. The three
    // hasFirst flags are loaded only in this branch and otherwise keep the values they had.
    if (prefs && prefs->getInt("hasInitialSetup") == 1) {
        hasInitialSetup = true;
        hasFirstRace = prefs->getInt("hasFirstRace") == 1;
        hasFirstRace_400m = prefs->getInt("hasFirstRace_400m") == 1;
        hasFirstLeaderboard = prefs->getInt("hasFirstLeaderboard") == 1;
    } else {
        hasInitialSetup = false;
        runFirstTimeOperations();
    }
    startSequence("login", handleLogin(false, true));

    // A stored setting that is no finite number is damage: the first-run value stands in.
    auto finite = [](float v, float def) { return std::isfinite(v) ? v : def; };
    // NaN or infinity becomes 0.04, while a finite value passes through unchanged whatever its
    // size.
    float volume = finite(prefs ? prefs->getFloat("Audio Volume") : 0.04f, 0.04f);
    downloadedGhosts = prefs ? prefs->getInt("Downloaded Ghosts") : 0;
    float cameraDistance = finite(prefs ? prefs->getFloat("Camera Distance") : 0.5f, 0.5f);
    int gameplayMode = prefs ? prefs->getInt("Camera Gameplay Mode") : CameraController::SIDE_RIGHT;
    int replayMode = prefs ? prefs->getInt("Camera Replay Mode") : CameraController::TV;
    int characterSlots = prefs ? prefs->getInt("Character Slots") : 1;
    std::string displayMode = prefs ? prefs->getString("Display Mode") : std::string("Full screen");
    if (prefs) {
        // The members' current values are passed as defaults, so a store without these keys leaves
        // the controls as they were.
        controlsLeft = prefs->getInt("Controls Left", controlsLeft);
        controlsRight = prefs->getInt("Controls Right", controlsRight);
    }
    if (cameraController) cameraController->init(cameraDistance, gameplayMode, replayMode);
    if (raceManager) raceManager->init();
    // The music sets the effects' volume too.
    if (musicManager)
        musicManager->init(volume, !hasInitialSetup);
    else if (audioController)
        audioController->setVolume(volume);
    if (environmentController) environmentController->init(prefs ? prefs->getInt("Theme") : 0);
    if (setupManager) setupManager->init(false);
    if (settingsManager) settingsManager->init(controlsLeft, controlsRight, cameraDistance, displayMode);
    if (unlockManager) unlockManager->init(characterSlots);

    // Only the vectors are emptied; unlike clearListAndObjects, this destroys no game objects.
    racers_backEnd.clear();
    racers_backEnd_replay.clear();
    racers.clear();
    if (playerSelectButtonList)
        playerSelectButtonList->init(RaceManager::RACE_EVENT_100M, PLAYABLE_RACER_MEMORY, 1, 0, true, true);
    playableRacerIDs = prefs ? RacerRecord::readIdList(*prefs, PLAYABLE_RACER_MEMORY) : std::vector<std::string>();
    if (ghostSelectButtonList)
        ghostSelectButtonList->init(RaceManager::RACE_EVENT_100M, SAVED_RACER_MEMORY, 7, 0, false, false);
    savedRacerIDs = prefs ? RacerRecord::readIdList(*prefs, SAVED_RACER_MEMORY) : std::vector<std::string>();
    // The racers of earlier runs come back, each list in its time order for the event.
    auto rebuild = [this](SelectionListScript* list, const std::vector<std::string>& ids, engine::Color color) {
        // An identifier without a record gets no button but stays in the list read above.
        // SaveRepair drops such identifiers first, so this check matters when its repairs could
        // not be stored.
        if (!list || !prefs) return;
        for (const std::string& id : ids)
            if (prefs->hasKey(id)) list->addButton(id, selectedRaceEvent, color);
    };
    rebuild(playerSelectButtonList, playableRacerIDs, SelectionButtonScript::playerButtonColor);
    rebuild(ghostSelectButtonList, savedRacerIDs, SelectionButtonScript::ghostButtonColor);
    goEmptyScreen();
    if (welcomeManager) welcomeManager->show();
    // The button is hidden on every start. doTasks shows it again after a CREATE_RACER task,
    // provided hasInitialSetup is still false then.
    if (CharacterCreatorScreen)
        if (engine::GameObject* back = CharacterCreatorScreen->findChild("Back Button")) back->setActive(false);
}

}  // namespace game
