/*
 * Runs one racer's button in a selection list: it shows the stored name and time, selects or
 * deselects within the list's limits, and removes the racer. init must come before setFromRacer,
 * which reaches the store through the list. The selection is held both in this button's flag and
 * in the list's count and id vector, so a change has to update all of them before selectionChanged
 * is called.
 */
#include "game/menus/SelectionButtonScript.h"

#include <algorithm>

#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attributes/PreviewRacerAnimation.h"
#include "game/menus/DeleteDialogController.h"
#include "game/menus/RacerRoster.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/TooltipController.h"
#include "game/model/RacerRecord.h"
#include "game/attributes/PlayerAttributes.h"

namespace game {

namespace {

/// The `index`th ":"- or "_"-separated part of `text`; empty when there are fewer parts.
std::string part(const std::string& text, char sep, size_t index) {
    // For "a:b:c", ':' and index 1, the loop moves start to 2, the next separator is at 3, and "b"
    // is returned.
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        size_t next = text.find(sep, start);
        if (next == std::string::npos) return std::string();
        start = next + 1;
    }
    // The last part has no separator after it and runs to the end of the text.
    size_t end = text.find(sep, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void setChildText(engine::GameObject& o, const char* child, const std::string& s) {
    if (engine::GameObject* c = o.findChild(child))
        if (auto* t = c->getComponent<engine::Text>()) t->setText(s);
}

}  // namespace

void SelectionButtonScript::init(SelectionListScript* l) {
    list = l;
    if (l && l->grid && gameObject().parent() != l->grid) gameObject().setParent(l->grid, false);
}

void SelectionButtonScript::setFromRacer(const std::string& racerId, int raceEvent) {
    id = racerId;
    std::string record;
    // Without a list or store the record stays empty: name and time are blank, and the button is
    // not marked damaged.
    if (list && list->prefs) record = list->prefs->getString(racerId);
    racerName = part(record, ':', 1);
    displayName = part(racerId, '_', 1);
    setChildText(gameObject(), "NameText", racerName);
    // Times begin at part 3, so event 0 reads part 3 and event 2 reads part 5. A negative event
    // shows no time.
    time = raceEvent >= 0 ? part(record, ':', size_t(raceEvent) + 3) : std::string();
    float t = timeSeconds();
    setChildText(gameObject(), "TimeText", t == -1.0f ? std::string(NO_TIME_TEXT) : engine::formatFixed(t, 3));
    // A record that does not read is shown as damaged at once, not only when it is run.
    PlayerAttributes probe;
    std::string why;
    // Comes after the time text is set, because markDamaged overwrites that same text.
    if (!record.empty() && !RacerRecord::readRecord(record, probe, why)) markDamaged(why);
}

void SelectionButtonScript::markDamaged(const std::string& why) {
    damaged = true;
    damageReason = why;
    setChildText(gameObject(), "TimeText", DAMAGED_TEXT);
}

// Returns exactly -1 for text that does not parse as well as for a stored -1, which is why
// setFromRacer can compare with ==.
float SelectionButtonScript::timeSeconds() const {
    float t = -1.0f;
    return engine::parseFloat(time, t) ? t : -1.0f;
}

void SelectionButtonScript::toggle() {
    if (!list) return;
    // A damaged racer cannot be selected, but one already selected can still be released.
    if (damaged && !selected) return;
    SelectionListScript& l = *list;
    if (!selected) {
        bool take = true;
        if (l.numSelected < l.maxSelectable) {
            // A second button of the same racer cannot be selected as well.
            if (engine::GameObject* first = l.getButton(id))
                if (first->getComponent<SelectionButtonScript>()->selected) take = false;
        } else if (l.replaceLastSelection && !l.selectedButtonIDs.empty()) {
            // Lets the last selected button go although the list is at its minimum. With minimum
            // and maximum both 1, the nested toggle would test 1 > 1 and refuse; lowered to 0 it
            // tests 1 > 0 and passes. The minimum is restored right after.
            --l.minSelectable;
            if (engine::GameObject* last = l.getButton(l.selectedButtonIDs.back())) {
                auto* b = last->getComponent<SelectionButtonScript>();
                if (b->selected) b->toggle();
            }
            ++l.minSelectable;
        } else {
            take = false;  // full: an eighth ghost has no lane to run in
        }
        if (take) {
            setColor("selected");
            ++l.numSelected;
            l.selectedButtonIDs.push_back(id);
            if (l.isPlayerList()) l.setPreviewRacer(id);
            selected = true;
            l.reveal(&gameObject());
        }
        // New proportions: the preview's feet back on its stage.
        if (l.pa) l.pa->resetPos();
    } else if (l.numSelected > l.minSelectable) {
        setColor("unselected");
        --l.numSelected;
        auto it = std::find(l.selectedButtonIDs.begin(), l.selectedButtonIDs.end(), id);
        if (it != l.selectedButtonIDs.end()) l.selectedButtonIDs.erase(it);
        selected = false;
    }
    // Also reached when the limits refused the click, so it can run with the selection unchanged.
    l.selectionChanged();
}

// The list's limits still apply, so the button may not end up in the requested state.
void SelectionButtonScript::toggle(bool setting) {
    if (setting != selected) toggle();
}

void SelectionButtonScript::setColor(const std::string& state) {
    auto* img = gameObject().getComponent<engine::Image>();
    if (!img) return;
    engine::Vec3 hsv = img->color.toHSV();
    // The change is relative: a saturation of 0.2 becomes 0.6 and goes back to 0.2. Call this once
    // per change of state, since a repeated "selected" would triple it again.
    float s = state == "selected" ? hsv.y * 3.0f : hsv.y / 3.0f;
    img->color = engine::Color::fromHSV(hsv.x, s, hsv.z, 1.0f);
}

void SelectionButtonScript::showTooltip() {
    if (!list || !list->ttc) return;
    list->ttc->show(3.0f);
    list->ttc->setText("设置者 " + displayName);
}

void SelectionButtonScript::hideTooltip() {
    if (list && list->ttc) list->ttc->hide();
}

void SelectionButtonScript::showDeleteDialog() {
    if (!list) return;
    // With no dialog to confirm in, the racer is removed at once.
    if (!list->ddc) {
        removeThisButtonAndForgetAssociatedRacer();
        return;
    }
    if (list->buttons().size() <= 1 && !damaged) return;  // a list keeps its last sound racer
    DeleteDialogController& d = *list->ddc;
    if (!d.list1) return;
    // The racer may have a button in both lists, so each is told its own. Null replaces a target
    // left from an earlier dialog when a list lacks this racer.
    engine::GameObject* own = d.list1->getButton(id);
    d.list1->setButtonToDelete(own ? own->getComponent<SelectionButtonScript>() : nullptr);
    if (d.list2) {
        engine::GameObject* ghost = d.list2->getButton(id);
        d.list2->setButtonToDelete(ghost ? ghost->getComponent<SelectionButtonScript>() : nullptr);
    }
    d.show();
}

void SelectionButtonScript::removeThisButtonAndForgetAssociatedRacer() {
    if (!list) return;
    SelectionListScript& l = *list;
    if (selected) {
        // Deselects directly instead of through toggle, which would refuse at the list's minimum.
        --l.numSelected;
        auto it = std::find(l.selectedButtonIDs.begin(), l.selectedButtonIDs.end(), id);
        if (it != l.selectedButtonIDs.end()) l.selectedButtonIDs.erase(it);
        selected = false;
    }
    // The racer leaves this list for good (also at the next start); its record stays.
    if (l.roster) l.roster->forgetRacer(id, {l.sourceMemory}, false);
    // A copy, because removing the button can end this object and its id with it; from here on the
    // list is reached through l, not through the member.
    const std::string removed = id;
    l.removeButton(removed);
    l.selectionChanged();
}

void SelectionButtonScript::remapReferences(const engine::CloneMap& map) { map.remap(list); }

}  // namespace game
