/*
 * Spreads the choice of a race event over the setup screen and guards the start control.
 * setSelectedRaceEvent passes the event to the shell, both lists, the pointer, the preview racer
 * and, on request, the camera. The bot count changes only through incrementBotCount, whose ceiling
 * is also written by the selection lists: their init resets it and ghost selections lower it.
 * lateUpdate checks every frame whether there is a racer to start with.
 */
#include "game/menus/SetupManager.h"

#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraController.h"
#include "game/menus/ButtonPadlock.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/race/RaceManager.h"
#include "game/menus/MenuHost.h"
#include "engine/scene/InterfaceRemap.h"
#include "game/model/RacerRecord.h"

namespace game {

void SetupManager::init(bool setCamera) {
    (void)setCamera;
    // Counts up from the initial 0 to 7. If bots were already set, the sum would pass the ceiling
    // and the call would change nothing.
    incrementBotCount(7);
    setSelectedRaceEvent(RaceManager::RACE_EVENT_100M, false);
}

void SetupManager::setSelectedRaceEvent(int raceEvent, bool setCamera) {
    // The value is not checked here: an unknown event still reaches the shell and the lists, while
    // the pointer and preview ignore it.
    selectedRaceEvent = raceEvent;
    if (gc) gc->chooseRaceEvent(raceEvent);
    toggleSelectionLists(raceEvent);
    movePointer(raceEvent);
    placePreview(raceEvent);
    if (setCamera && cameraController) cameraController->setCameraFocusOnStart();
}

void SetupManager::toggleSelectionLists(int raceEvent) {
    // The player list is refreshed in place, but the ghost list is rebuilt, which drops its
    // selections and sorts it by the new event's times.
    if (playerSelectButtonList) playerSelectButtonList->setForEvent(raceEvent);
    if (!ghostSelectButtonList) return;
    // Up to seven ghosts, none required, and no replacing in a full list. The ceiling returns to
    // 7, but a bot count lowered by earlier selections stays lowered.
    ghostSelectButtonList->init(raceEvent, RacerRecord::SAVED_RACER_IDS, 7, 0, false, false);
    // The stored ghosts come back for the chosen event, as at start-up.
    if (!prefs) return;
    // Identifiers whose record is no longer stored get no button.
    for (const std::string& id : RacerRecord::readIdList(*prefs, RacerRecord::SAVED_RACER_IDS))
        if (prefs->hasKey(id)) ghostSelectButtonList->addButton(id, raceEvent, SelectionButtonScript::ghostButtonColor);
}

void SetupManager::movePointer(int raceEvent) {
    engine::GameObject* marker = nullptr;
    switch (raceEvent) {
        case RaceManager::RACE_EVENT_60M: marker = pointerPos_60m; break;
        case RaceManager::RACE_EVENT_100M: marker = pointerPos_100m; break;
        case RaceManager::RACE_EVENT_200M: marker = pointerPos_200m; break;
        case RaceManager::RACE_EVENT_400M: marker = pointerPos_400m; break;
        default: return;
    }
    if (!marker || !pointer) return;
    auto* rect = pointer->getComponent<engine::RectLayout>();
    if (!rect) return;
    // Centre the pointer on the marker, keeping the pointer's own size.
    engine::UiRect target = engine::RectLayout::rectOf(*marker);
    // For a marker centred at (300, 200) and a 40 by 20 pointer, the new rectangle starts at (280,
    // 190).
    engine::Vec2 size = engine::RectLayout::rectOf(*pointer).size();
    engine::Vec2 c = target.center();
    rect->setCanvasRect(engine::UiRect{c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y});
}

void SetupManager::placePreview(int raceEvent) {
    // Checked before indexing: with four spots, -1 and 4 are both turned away.
    if (!previewRacer || raceEvent < 0 || raceEvent >= int(previewSpots.size())) return;
    engine::GameObject* spot = previewSpots[size_t(raceEvent)];
    if (!spot) return;
    const engine::Transform& t = spot->transform();
    previewRacer->transform().setPosition(t.position() + t.forward() * previewAhead);
    // The half turn makes the racer look back at the marker it was moved ahead of.
    previewRacer->transform().setRotation(t.rotation() * engine::quatAngleAxis(180.0f, engine::VEC_UP));
}

void SetupManager::incrementBotCount(int n) {
    // A step is taken whole or not at all: from 5 with a ceiling of 7, adding 3 gives 8 and the
    // count stays 5.
    int next = botCount + n;
    if (next < 0 || next > botCount_max) return;
    botCount = next;
    if (botCountText) botCountText->setText(std::to_string(botCount));
}

bool SetupManager::hasPlayableRacer() const {
    // Asks for racer buttons rather than grid children, so the new-racer entry does not count.
    return playerSelectButtonList && !playerSelectButtonList->buttons().empty();
}

void SetupManager::lateUpdate() {
    if (!startButton) return;
    ButtonPadlock::show(startButton, !hasPlayableRacer());
    if (!hasPlayableRacer()) {
        // Repeated each frame, so an unlock made elsewhere does not last while the list is empty.
        startButton->interactable = false;
        startLocked_ = true;
    } else if (startLocked_ && (!gc || gc->inputAllowed())) {
        // A racer arrived outside a transition: nothing else would unlock the control.
        startButton->interactable = true;
        startLocked_ = false;
    }
}

void SetupManager::remapReferences(const engine::CloneMap& map) {
    map.remap(playerSelectButtonList);
    map.remap(ghostSelectButtonList);
    map.remap(pointerPos_100m);
    map.remap(pointerPos_200m);
    map.remap(pointerPos_400m);
    map.remap(pointerPos_60m);
    map.remap(pointer);
    map.remap(botCountText);
    map.remap(startButton);
    map.remap(previewRacer);
    // Taken by reference so that remap rewrites the array's own entries.
    for (engine::GameObject*& spot : previewSpots) map.remap(spot);
    engine::remapInterface(map, gc);
    map.remap(cameraController);
}

}  // namespace game
