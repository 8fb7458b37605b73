/*
 * Times the split line: the first racer registered sets the leader's time, and the player's
 * crossing computes the gap and shows the box. init() must run before each race, as it clears the
 * leader flag.
 */
#include "game/race/SplitsController.h"

#include "engine/core/NumberFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/race/RaceManager.h"

namespace game {

void SplitsController::init(int raceEvent) {
    first = false;
    if (splitUI) splitUI->setActive(false);
    auto only = [this](engine::GameObject* on) {
        // Null lines are skipped, so only(nullptr) switches off whichever lines exist.
        for (engine::GameObject* g : {splitLines_100m, splitLines_200m, splitLines_400m})
            if (g) g->setActive(g == on);
    };
    switch (raceEvent) {
        case RaceManager::RACE_EVENT_100M: only(splitLines_100m); splitName = "60m"; break;
        case RaceManager::RACE_EVENT_200M: only(splitLines_200m); splitName = "100m"; break;
        case RaceManager::RACE_EVENT_400M: only(splitLines_400m); splitName = "200m"; break;
        default: only(nullptr); break;  // the 60m has no split
    }
}

void SplitsController::registerRacer(engine::GameObject* racer) {
    if (!rm) return;
    float t = float(rm->raceTick) / 100.0f;
    // When the player is first, leaderSplit is set from the same t, so the differential is exactly
    // 0.
    if (!first) {
        first = true;
        leaderSplit = t;
    }
    if (racer == rm->player) {
        playerSplit = t;
        differential = t - leaderSplit;
        showSplit();
    }
}

void SplitsController::showSplit() {
    if (splitUI) splitUI->setActive(true);
    std::string s = splitName + ": " + engine::formatFixed(playerSplit, 2) + "s";
    // A leading player gets no bracket. Splits of 6.41 for the leader and 6.50 for the player show
    // +0.09.
    if (differential > 0.0f) s += " (<color=#ffa8a8>+" + engine::formatFixed(differential, 2) + "</color>)";
    if (splitText) splitText->setText(s);
}

void SplitsController::remapReferences(const engine::CloneMap& map) {
    map.remap(rm);
    map.remap(splitLines_100m);
    map.remap(splitLines_200m);
    map.remap(splitLines_400m);
    map.remap(splitUI);
    map.remap(splitText);
}

}  // namespace game
