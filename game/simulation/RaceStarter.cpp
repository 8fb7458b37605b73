/*
 * Runs a live start along two paths that meet in the race manager: startLive restarts the
 * countdown and launches a sequence that sets up the field, while update polls the countdown until
 * it finishes. The watching_ flag joins them: startLive raises it and update lowers it, so one
 * start gives one signal.
 */
#include "game/simulation/RaceStarter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/race/CountdownController.h"
#include "game/race/RaceManager.h"
#include "game/racer/PlayerAnimationV2.h"

namespace game {

void RaceStarter::startLive(int raceEvent, std::vector<engine::GameObject*> backEndRacers) {
    world().time().setTimeScale(1.0f);
    if (raceManager && raceManager->playerAnim) raceManager->playerAnim->stopSequence("falseStart");
    if (countdown) {
        if (countdown->isRunning) countdown->cancelCountdown();
        countdown->startCountdown();
    }
    watching_ = true;
    // The list is moved into a by-value parameter, so the sequence owns it across its wait; a
    // reference would dangle once startLive returns.
    startSequence("setUpField", setUpField(raceEvent, std::move(backEndRacers)));
}

engine::Sequence RaceStarter::setUpField(int raceEvent, std::vector<engine::GameObject*> backEndRacers) {
    // The game sets a field up once its deferred tasks are done, at the earliest in the
    // next frame; a race-only world has none, so it is always the next frame.
    co_await engine::waitUntil([] { return true; });
    if (!raceManager) co_return;
    raceManager->forgetField();
    if (raceManager->RacersFieldParent)
        for (engine::GameObject* child : raceManager->RacersFieldParent->children()) world().destroy(child);
    raceManager->setupRace(backEndRacers, raceEvent, RaceManager::VIEW_MODE_LIVE, false);
}

void RaceStarter::update() {
    if (!watching_ || !countdown || !raceManager) return;
    if (watchCountdown(*countdown, raceManager)) {
        // Cleared before the signal, so starting() is already false for anything giveStartSignal
        // runs.
        watching_ = false;
        raceManager->giveStartSignal();
    }
}

bool RaceStarter::watchCountdown(const CountdownController& countdown, RaceManager* raceManager) {
    // A null manager skips only the status; the return value still tells whether the countdown is
    // over.
    if (countdown.state == CountdownController::SET && raceManager) raceManager->raceStatus = RaceManager::STATUS_SET;
    return countdown.finished;
}

void RaceStarter::remapReferences(const engine::CloneMap& map) {
    map.remap(raceManager);
    map.remap(countdown);
}

}  // namespace game
