// What the race and its racers ask of the shell (RaceHost, RacerHost).
#include "engine/prefs/PrefStore.h"
#include "engine/render/Material.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/menus/AudioController.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "game/shell/GlobalController.h"
#include "game/shell/TaskManager.h"

namespace game {

namespace {

/// The shell's flag of a first-time tip and its key in the store.
bool GlobalController::*firstTimeFlag(RaceHost::FirstTime which) {
    // Must pair the same tips with the same names as firstTimeKey, because markFirstTimeSeen sets
    // the flag from here and stores under the key from there. Leaderboard leaves the switch for
    // the shared return, so every path yields a usable member pointer.
    switch (which) {
        case RaceHost::FirstTime::Race: return &GlobalController::hasFirstRace;
        case RaceHost::FirstTime::Race400m: return &GlobalController::hasFirstRace_400m;
        case RaceHost::FirstTime::Leaderboard: break;
    }
    return &GlobalController::hasFirstLeaderboard;
}

const char* firstTimeKey(RaceHost::FirstTime which) {
    switch (which) {
        case RaceHost::FirstTime::Race: return "hasFirstRace";
        case RaceHost::FirstTime::Race400m: return "hasFirstRace_400m";
        case RaceHost::FirstTime::Leaderboard: break;
    }
    return "hasFirstLeaderboard";
}

}  // namespace

RaceContext* GlobalController::raceContext() { return raceManager; }

std::shared_ptr<engine::Material> GlobalController::markerMaterial(bool player) const {
    return player ? hudIndicatorMat_player : hudIndicatorMat_nonPlayer;
}

void GlobalController::playBlockExitCue() {
    if (audioController) audioController->playSound(AudioController::BLOCK_EXIT, 0.0f);
}

bool GlobalController::firstTimeSeen(FirstTime which) const { return this->*firstTimeFlag(which); }

void GlobalController::markFirstTimeSeen(FirstTime which) {
    // The flag is set even without a store, so firstTimeSeen answers true from here on; the stored
    // 1 is what a later start can read.
    this->*firstTimeFlag(which) = true;
    if (prefs) prefs->setInt(firstTimeKey(which), 1);
}

void GlobalController::playCue(Cue cue) {
    if (!audioController) return;
    // The starting value also covers a cue that matches no case, so playSound always receives a
    // valid sound.
    int sound = AudioController::GUNSHOT;
    switch (cue) {
        case Cue::BlockRattle: sound = AudioController::BLOCK_RATTLE; break;
        case Cue::VoiceSet: sound = AudioController::VOICE_SET; break;
        case Cue::Gunshot: sound = AudioController::GUNSHOT; break;
        case Cue::Cheering: sound = AudioController::CHEERING; break;
    }
    audioController->playSound(sound, 0.0f);
}

void GlobalController::notify(const std::string& message, float seconds) {
    startSequence(showNotificationBlip(message, seconds));
}

void GlobalController::dropRace() {
    // This only queues the task, which waits for the next run of the deferred list, while the
    // field racers are cleared at once.
    if (taskManager) taskManager->addTask(TaskManager::SAVE_DEFAULT_CAMERA_MODES);
    clearListAndObjects(racers);
}

void GlobalController::updateUnlocks(int raceEvent, float time) {
    if (unlockManager) unlockManager->updateUnlocks(raceEvent, time);
}

bool GlobalController::linkLoggedIn() const { return playFabManager && playFabManager->loggedIn; }

bool GlobalController::linkLoginFailed() const { return playFabManager && playFabManager->loginError; }

void GlobalController::startLinkLogin() {
    if (!playFabManager) return;
    // Cleared before the new attempt starts; otherwise linkLoginFailed would keep reporting the
    // previous failure while this login is still running.
    playFabManager->loginError = false;
    startSequence(handleLogin(true, false));
}

// An error counts as an answer too, so a caller waiting on this stops waiting when the request
// fails. Without a link it stays false.
bool GlobalController::worldRecordAnswered() const {
    return playFabManager && (playFabManager->userLeaderboardInfoRetrieved || playFabManager->leaderboardGetError);
}

RaceHost::WorldRecord GlobalController::worldRecord() const {
    WorldRecord r;
    if (!playFabManager) return r;
    r.failed = playFabManager->leaderboardGetError;
    r.empty = playFabManager->worldRecordEmpty;
    // Scores are held as the time multiplied by -10000, so a faster run has the higher score:
    // -98300 becomes 9.83 seconds. Time and holder are filled in even when failed or empty is set,
    // so those two flags have to be read first.
    r.time = float(playFabManager->userScore) / -10000.0f;
    r.holder = playFabManager->userRacerName + " (" + playFabManager->userDisplayName + ")";
    return r;
}

}  // namespace game
