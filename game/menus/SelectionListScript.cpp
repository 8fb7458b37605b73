/*
 * Builds and maintains a scrolling grid of racer buttons. Filling starts with init, which empties
 * the grid and sets the selection limits; addButton then copies the template, lets the button read
 * its racer's record and slots it in by time. Lookups walk the grid's children rather than a
 * separate table, so discard detaches a button before destroying it. Selection counts are passed
 * on by selectionChanged to the setup screen's bot limit and to the preview racer. A deletion is
 * remembered by pointer and object id together, and resolved through pendingDelete before it is
 * carried out.
 */
#include "game/menus/SelectionListScript.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/attributes/PreviewRacerAnimation.h"
#include "game/menus/DeleteDialogController.h"
#include "game/menus/SelectionButtonScript.h"
#include "game/menus/SetupManager.h"
#include "game/menus/TooltipController.h"
#include "game/race/RaceManager.h"
#include "game/menus/RacerRoster.h"
#include "engine/scene/InterfaceRemap.h"

namespace game {

using engine::GameObject;

void SelectionListScript::init(int raceEvent, const std::string& memory, int maxSel, int minSel, bool replaceLast,
                               bool showIfNoTime) {
    (void)raceEvent;
    (void)showIfNoTime;
    clear();
    buttonIDs.clear();
    selectedButtonIDs.clear();
    sourceMemory = memory;
    maxSelectable = maxSel;
    minSelectable = minSel;
    replaceLastSelection = replaceLast;
    // clear() leaves the count as it was, so a refilled list needs it zeroed here.
    numSelected = 0;
    // Applies to a list of any role. Only the ceiling changes: the current bot count is not raised
    // with it.
    if (setupManager) setupManager->botCount_max = 7;
}

// Destruction is deferred, so the object is detached first; otherwise getButton and buttons would
// still find it among the grid's children for the rest of the frame.
void SelectionListScript::discard(GameObject* o) {
    o->setActive(false);
    o->setParent(nullptr, false);
    world().destroy(o);
}

void SelectionListScript::clear() {
    if (grid) {
        // Iterates over a copy, because discard takes each child out of the grid's own list.
        std::vector<GameObject*> children = grid->children();
        for (GameObject* child : children)
            if (child != newRacerButton) discard(child);
    }
    buttonIDs.clear();
    selectedButtonIDs.clear();
    // A list filled again starts at its top.
    if (scroll) scroll->scrollTo(0);
}

SelectionButtonScript* SelectionListScript::addButton(const std::string& id, int raceEvent, engine::Color color) {
    if (!buttonTemplate || !grid) return nullptr;
    GameObject* o = world().instantiate(*buttonTemplate, grid);
    o->setActive(true);
    if (auto* img = o->getComponent<engine::Image>()) img->color = color;
    auto* b = o->getComponent<SelectionButtonScript>();
    // A template without the button component yields nothing usable, so the copy is thrown away
    // before its id is recorded.
    if (!b) {
        discard(o);
        return nullptr;
    }
    b->selected = false;
    b->init(this);
    b->setFromRacer(id, raceEvent);
    // A missing time is -1 and so compares below every real one. With a single button at 10.5, a
    // new 9.9 takes index 0, while an 11.0 finds nothing slower and stays last, where init put it.
    // The comparison is strict, so an equal time does not move the new button ahead.
    const float t = b->timeSeconds();
    for (size_t i = 0; i < buttonIDs.size(); ++i) {
        GameObject* other = getButton(buttonIDs[i]);
        if (other && other->getComponent<SelectionButtonScript>()->timeSeconds() > t) {
            o->setSiblingIndex(int(i));
            break;
        }
    }
    // Recorded after the search, so the new button is not compared with itself.
    buttonIDs.push_back(id);
    // Out of the window at once, not only at the next layout.
    if (scroll) scroll->apply();
    return b;
}

void SelectionListScript::removeButton(const std::string& id) {
    GameObject* o = getButton(id);
    if (!o) return;
    auto it = std::find(buttonIDs.begin(), buttonIDs.end(), id);
    if (it != buttonIDs.end()) buttonIDs.erase(it);
    // Withdraws a pending deletion of this very button while its object can still be read.
    if (buttonToDeleteObject_ == o->id()) setButtonToDelete(nullptr);
    discard(o);
}

GameObject* SelectionListScript::getButton(const std::string& id) const {
    if (!grid) return nullptr;
    // Children without the button component, such as the new-racer entry, are skipped.
    for (GameObject* child : grid->children())
        if (auto* b = child->getComponent<SelectionButtonScript>(); b && b->id == id) return child;
    return nullptr;
}

GameObject* SelectionListScript::getFirst() const {
    if (!grid || grid->children().empty()) return nullptr;
    return grid->children().front();
}

std::vector<SelectionButtonScript*> SelectionListScript::buttons() const {
    // The result is a separate vector, so a caller may remove buttons while going through it.
    std::vector<SelectionButtonScript*> out;
    if (!grid) return out;
    for (GameObject* child : grid->children())
        if (auto* b = child->getComponent<SelectionButtonScript>()) out.push_back(b);
    return out;
}

void SelectionListScript::setForEvent(int raceEvent) {
    for (SelectionButtonScript* b : buttons()) b->setFromRacer(b->id, raceEvent);
}

void SelectionListScript::toggleAllOff() {
    for (SelectionButtonScript* b : buttons())
        if (b->selected) b->toggle();
    numSelected = 0;
}

void SelectionListScript::setPreviewRacer(const std::string& id) {
    if (!previewRacer || !roster) return;
    auto* preview = previewRacer->getComponent<PlayerAttributes>();
    if (!preview) return;
    // The loaded racer is only a temporary source: its attributes are copied to the preview,
    // applied there, and the racer is destroyed. If loading fails, the preview keeps its present
    // looks.
    GameObject* loaded = roster->loadRacer(id, RaceManager::RACE_EVENT_60M, "Untagged", false, false);
    if (!loaded) return;
    // Only its looks are wanted: it must not run a physics step before it goes.
    loaded->setActive(false);
    preview->copyAttributesFromOther(*loaded, "body proportions");
    preview->copyAttributesFromOther(*loaded, "clothing");
    preview->copyAttributesFromOther(*loaded, "stats");
    preview->setClothing(PlayerAttributes::FROM_THIS);
    preview->setBodyProportions(PlayerAttributes::FROM_THIS);
    preview->setStats(PlayerAttributes::FROM_THIS);
    world().destroy(loaded);
}

void SelectionListScript::setButtonToDelete(SelectionButtonScript* b) {
    buttonToDelete = b;
    // The object id is kept because the pointer alone cannot tell whether its button still exists.
    buttonToDeleteObject_ = b ? b->gameObject().id() : 0;
}

SelectionButtonScript* SelectionListScript::pendingDelete() const {
    // The stored pointer is compared but never dereferenced here, since its button may be gone.
    // The id must still find an object that is not awaiting destruction and still sits in this
    // grid.
    if (!buttonToDelete || !buttonToDeleteObject_) return nullptr;
    GameObject* o = world().objectById(buttonToDeleteObject_);
    if (!o || o->destroyPending() || o->parent() != grid) return nullptr;
    return o->getComponent<SelectionButtonScript>() == buttonToDelete ? buttonToDelete : nullptr;
}

void SelectionListScript::deleteButtonToDelete() {
    if (SelectionButtonScript* b = pendingDelete()) {
        // Cleared before the removal, so nothing is pending while the button leaves the list.
        setButtonToDelete(nullptr);
        b->removeThisButtonAndForgetAssociatedRacer();
    }
    // Also drops a stale target, for which pendingDelete returned nullptr.
    setButtonToDelete(nullptr);
    if (ddc) ddc->hide();
}

void SelectionListScript::reveal(GameObject* o) {
    if (!scroll || !o) return;
    // A negative row means there is nothing to scroll to.
    if (const int row = scroll->rowOf(*o); row >= 0) scroll->reveal(row);
}

bool SelectionListScript::isPlayerList() const { return role == Role::PLAYERS; }

bool SelectionListScript::isGhostList() const { return role == Role::GHOSTS; }

void SelectionListScript::selectionChanged() {
    if (isGhostList() && setupManager) {
        SetupManager& setup = *setupManager;
        // With three ghosts selected the ceiling is 4; seven bots are then reduced by 4 - 7 = -3
        // to 4. Deselecting raises the ceiling again but leaves the bot count alone.
        setup.botCount_max = 7 - numSelected;
        if (setup.botCount_max < setup.botCount) setup.incrementBotCount(setup.botCount_max - setup.botCount);
    }
    if (pa)
        pa->setVisibility(numSelected != 0);
    else if (previewRacer)
        previewRacer->setActive(numSelected != 0);
}

void SelectionListScript::remapReferences(const engine::CloneMap& map) {
    map.remap(buttonTemplate);
    map.remap(grid);
    map.remap(scroll);
    map.remap(previewRacer);
    map.remap(pa);
    map.remap(deleteDialog);
    map.remap(ddc);
    map.remap(ttc);
    map.remap(buttonToDelete);
    engine::remapInterface(map, roster);
    map.remap(setupManager);
    map.remap(newRacerButton);
}

}  // namespace game
