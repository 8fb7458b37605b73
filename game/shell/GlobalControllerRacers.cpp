// Racer records and the roster tasks of GlobalController.
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/model/ServiceRules.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/UnlockManager.h"
#include "game/race/RaceManager.h"
#include "game/shell/GlobalController.h"
#include "game/model/RacerRecord.h"
#include "game/shell/TaskManager.h"
#include "game/simulation/RaceWorld.h"

namespace game {

using engine::GameObject;

// Does nothing without a racer, a store or a PlayerAttributes component. RacerRecord does the
// writing and hands back the package for the leaderboard; an empty package starts no send, even
// when one was asked for.
void GlobalController::saveRacer(GameObject* racer, int raceEvent, const std::vector<std::string>& targetMemoryLocations,
                                 bool sendToLeaderboard, bool forReplay) {
    if (!racer || !prefs) return;
    auto* att = racer->getComponent<PlayerAttributes>();
    if (!att) return;
    std::string package =
        RacerRecord::saveRacer(*prefs, *att, raceEvent, targetMemoryLocations, sendToLeaderboard, forReplay);
    // The package waits as "UnsentScore <event>" until the link confirms it.
    if (sendToLeaderboard && !package.empty()) startSequence(handleLeaderboardSend(package, raceEvent));
}

GameObject* GlobalController::loadRacer(const std::string& id, int raceEvent, const std::string& asTag,
                                        bool fromLeaderboard, bool forReplay) {
    if (!racerTemplate || !prefs) return nullptr;
    // An alias of the member, so the fill callback below writes its reason straight into
    // lastLoadError_. Clearing it first keeps the reason of an earlier refusal from being shown
    // for this racer.
    std::string& error = lastLoadError_;
    error.clear();
    GameObject* racer = RaceWorld::loadRacer(
        world(), *racerTemplate, raceManager ? raceManager->RacersBackEndParent : nullptr, asTag,
        [&](PlayerAttributes& att) {
            // The callback's result decides whether the copy was filled. A leaderboard racer is
            // read from the data the link last fetched and fails when there is no link; a local
            // one is read from the store, and only there does forReplay choose the replay copy.
            return fromLeaderboard
                       ? playFabManager && RacerRecord::readRacerData(playFabManager->userRacerData, id, att, error)
                       : RacerRecord::loadInto(*prefs, id, raceEvent, forReplay, att, error);
        });
    // Only leaderboard loads are logged here; the roster tasks pass lastLoadError_ on to the list
    // button instead.
    if (!racer && fromLeaderboard) engine::Log::write("error loading racer: " + id + ": " + error);
    return racer;
}

void GlobalController::forgetRacer(const std::string& id, const std::vector<std::string>& sourceMemoryLocations,
                                   bool forReplay) {
    if (prefs) RacerRecord::forgetRacer(*prefs, id, sourceMemoryLocations, forReplay);
}

std::string GlobalController::legalizeEnteredName(const std::string& text) {
    std::string out;
    // Works on whole code points rather than bytes, so a letter of several bytes is kept or
    // dropped as one. "Jo-Ann 2!" becomes "JoAnn 2", and a text of symbols alone gives an empty
    // name.
    for (char32_t cp : engine::Utf8::decode(text))
        if (cp != engine::Utf8::REPLACEMENT && ServiceRules::isNameCharacter(cp)) engine::Utf8::append(out, cp);
    return out;
}

// The racer object is only a workspace: it is filled, stored and destroyed again, leaving the
// record and a selected list button. loadSelectedPlayer later builds the racer that runs from that
// record.
void GlobalController::createRacer() {
    if (!racerTemplate) return;
    GameObject* racer = world().instantiate(*racerTemplate, raceManager ? raceManager->RacersBackEndParent : nullptr);
    racer->setTag("Player");
    racer->setActive(false);
    auto* att = racer->getComponent<PlayerAttributes>();
    std::string typed;
    if (nameInputField)
        if (GameObject* t = nameInputField->findChild("Text"))
            if (auto* label = t->getComponent<engine::Text>()) typed = label->text();
    att->racerName = legalizeEnteredName(typed);
    // The identifier is made from the cleaned name, so racerName has to be set first.
    att->id = PlayerAttributes::generateID(att->racerName, playFabManager ? playFabManager->thisUserDisplayName : "",
                                           world().random());
    if (previewRacer_creation) {
        att->copyAttributesFromOther(*previewRacer_creation, "clothing");
        att->copyAttributesFromOther(*previewRacer_creation, "body proportions");
    }
    att->setStats(PlayerAttributes::RANDOM);
    att->setAnimations(PlayerAttributes::RANDOM);
    att->pathLength = 0;
    att->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    // -1 means no time: setupReplay skips a racer whose finishTime is -1. The bests start with the
    // same mark.
    att->finishTime = -1.0f;
    att->personalBests->fill(-1.0f);
    // Event -1 stores all four events at once.
    saveRacer(racer, -1, {PLAYABLE_RACER_MEMORY}, false, false);
    // Copied out because att belongs to the racer destroyed on the next line, while the list still
    // needs the identifier.
    std::string id = att->id;
    world().destroy(racer);
    if (playerSelectButtonList) {
        playerSelectButtonList->addButton(id, selectedRaceEvent, SelectionButtonScript::playerButtonColor);
        // loadSelectedPlayer takes the first selected button it meets, so the others are switched
        // off before the new racer is switched on.
        playerSelectButtonList->toggleAllOff();
        if (GameObject* b = playerSelectButtonList->getButton(id))
            if (auto* sb = b->getComponent<SelectionButtonScript>()) sb->toggle(true);
    }
    if (unlockManager) unlockManager->fillCharacterSlot();
    // Only the store is changed. The field stays false, so goScreenAfterCharacterCreation still
    // takes the first-run path in this session.
    if (!hasInitialSetup && prefs) prefs->setInt("hasInitialSetup", 1);
}

void GlobalController::loadSelectedPlayer() {
    if (!playerSelectButtonList || !playerSelectButtonList->grid) return;
    std::string id;
    for (GameObject* child : playerSelectButtonList->grid->children()) {
        auto* b = child->getComponent<SelectionButtonScript>();
        // A button waiting for destruction can still be among the grid's children, so it is passed
        // over here and in the fallback below.
        if (b && b->selected && !child->destroyPending()) {
            id = b->id;
            break;
        }
    }
    if (id.empty()) {
        // Nothing selected: the first racer of the list, if there is one.
        for (GameObject* child : playerSelectButtonList->grid->children())
            if (auto* b = child->getComponent<SelectionButtonScript>(); b && !child->destroyPending()) {
                id = b->id;
                break;
            }
    }
    if (id.empty()) {
        engine::Log::write("no racer to load as the player");
        return;
    }
    GameObject* racer = loadRacer(id, selectedRaceEvent, "Player (Back End)", false, false);
    if (!racer) {
        refuseRacer(playerSelectButtonList, id, lastLoadError_);
        // An empty refusedPlayer_ means the player was accepted, so a refusal without a reason
        // gets a stand-by text.
        refusedPlayer_ = lastLoadError_.empty() ? std::string("it cannot be read") : lastLoadError_;
        return;
    }
    refusedPlayer_.clear();
    racer->getComponent<PlayerAttributes>()->setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    racer->setActive(false);
    if (raceManager) racer->setParent(raceManager->RacersBackEndParent, false);
    // Appends without clearing, so the player's position depends on what was put in the list
    // before.
    racers_backEnd.push_back(racer);
}

void GlobalController::loadSelectedRacers() {
    if (!ghostSelectButtonList || !ghostSelectButtonList->grid) return;
    for (GameObject* child : ghostSelectButtonList->grid->children()) {
        auto* b = child->getComponent<SelectionButtonScript>();
        if (!b || !b->selected || child->destroyPending()) continue;
        GameObject* racer = loadRacer(b->id, selectedRaceEvent, "Ghost (Back End)", false, false);
        if (!racer) {
            // The race goes on without this ghost; the user is told which one and why.
            refuseRacer(ghostSelectButtonList, b->id, lastLoadError_);
            // Each refused ghost starts its own strip; strips wait for one another, so several
            // refusals are shown in turn.
            startSequence(showNotificationBlip(RACER_DAMAGED_TEXT + lastLoadError_, 6.0f));
            continue;
        }
        if (raceManager) racer->setParent(raceManager->RacersBackEndParent, false);
        racers_backEnd.push_back(racer);
    }
}

void GlobalController::refuseRacer(SelectionListScript* list, const std::string& id, const std::string& why) {
    if (!list) return;
    if (GameObject* b = list->getButton(id))
        if (auto* sb = b->getComponent<SelectionButtonScript>()) {
            // Deselected before it is marked, so the next load does not pick the damaged racer
            // again through its selection.
            if (sb->selected) sb->toggle();
            sb->markDamaged(why);
        }
}

void GlobalController::savePlayer(bool sendToLeaderboard) {
    if (!raceManager || !raceManager->player) return;
    GameObject* player = raceManager->player;
    std::string id = player->getComponent<PlayerAttributes>()->id;
    // The old button goes before the save and the new one is added after it, so the new button is
    // made when the run is already stored.
    if (playerSelectButtonList) playerSelectButtonList->removeButton(id);
    saveRacer(player, selectedRaceEvent, {PLAYABLE_RACER_MEMORY, SAVED_RACER_MEMORY}, sendToLeaderboard, false);
    if (playerSelectButtonList) {
        playerSelectButtonList->addButton(id, selectedRaceEvent, SelectionButtonScript::playerButtonColor);
        if (GameObject* b = playerSelectButtonList->getButton(id))
            if (auto* sb = b->getComponent<SelectionButtonScript>()) sb->toggle(true);
    }
    if (ghostSelectButtonList) {
        bool wasSelected = false;
        // The selection is read before the button is removed, because the new button does not
        // inherit it. A ghost is selected again only if it was before, whereas the player's button
        // is always selected.
        if (GameObject* old = ghostSelectButtonList->getButton(id))
            if (auto* sb = old->getComponent<SelectionButtonScript>()) wasSelected = sb->selected;
        ghostSelectButtonList->removeButton(id);
        ghostSelectButtonList->addButton(id, selectedRaceEvent, SelectionButtonScript::ghostButtonColor);
        if (wasSelected)
            if (GameObject* b = ghostSelectButtonList->getButton(id))
                if (auto* sb = b->getComponent<SelectionButtonScript>()) sb->toggle(true);
    }
    lbUpdate = false;
}

// Each finisher makes a round trip through the store: its run is saved as a replay copy, loaded
// into a new inactive ghost, and the stored copy is then removed. The replay thus has its own
// objects, separate from the racers on the field.
void GlobalController::setupReplay() {
    racers_backEnd_replay.clear();
    for (GameObject* r : racers) {
        auto* att = r->getComponent<PlayerAttributes>();
        if (!att || att->finishTime == -1.0f) continue;
        saveRacer(r, selectedRaceEvent, {PLAYABLE_RACER_MEMORY}, false, true);
        GameObject* copy = loadRacer(att->id, selectedRaceEvent, "Ghost (Back End)", false, true);
        if (!copy) continue;
        copy->setActive(false);
        if (raceManager) copy->setParent(raceManager->RacersBackEndParent, false);
        // The lane is taken from the racer on the field, so the ghost keeps the lane of the race
        // just run.
        copy->getComponent<PlayerAttributes>()->lane = att->lane;
        racers_backEnd_replay.push_back(copy);
        forgetRacer(att->id, {PLAYABLE_RACER_MEMORY}, true);
        // The index counts replay copies, not field racers. With a non-finisher first, a finisher
        // second and the player third, the player is racers[2] but playerIndex becomes 1.
        if (r->tag() == "Player") playerIndex = int(racers_backEnd_replay.size()) - 1;
    }
}

void GlobalController::goScreenAfterCharacterCreation() {
    if (hasInitialSetup) {
        goSetupScreen();
        return;
    }
    // Must come before loadBots, or the new bots would be cleared along with the old racers.
    clearRacersFromScene();
    if (raceManager) raceManager->resetCounts();
    // The player's load is queued, while loadBots adds its three bots immediately, so the bots
    // stand before the player in racers_backEnd.
    if (taskManager) taskManager->addTask(TaskManager::LOAD_SELECTED_PLAYER);
    loadBots();
    startRaceAsLive(true);
}

}  // namespace game
