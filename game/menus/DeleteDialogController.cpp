/*
 * Places a confirmation dialog near the pointer and, once confirmed, removes the pending racer
 * from one or both lists, frees a slot and closes. The lists themselves know which button is
 * pending; this code passes them no racer.
 */
#include "game/menus/DeleteDialogController.h"

#include <algorithm>
#include <optional>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Toggle.h"
#include "game/menus/SelectionListScript.h"
#include "game/menus/UnlockManager.h"

namespace game {

void DeleteDialogController::show() {
    if (dialogRect && canvas) {
        engine::Vec2 p = canvas->pointerToCanvas(world().input().pointerPosition()) + offset;
        engine::Vec2 half = dialogRect->sizeDelta * 0.5f;
        engine::Vec2 res = canvas->referenceResolution;
        // Centred on the point, but never partly off the canvas.
        p.x = std::clamp(p.x, half.x, std::max(half.x, res.x - half.x));
        // The upper bound is never below the lower one, as std::clamp requires: a dialog 300 high
        // on a canvas of 200 gets 150 for both.
        p.y = std::clamp(p.y, half.y, std::max(half.y, res.y - half.y));
        // Zero anchors and a central pivot make anchoredPosition the dialog's centre in canvas
        // coordinates, matching the clamped point.
        dialogRect->anchorMin = dialogRect->anchorMax = engine::Vec2(0.0f);
        dialogRect->pivot = engine::Vec2(0.5f);
        dialogRect->anchoredPosition = p;
    }
    if (root) root->setActive(true);
}

void DeleteDialogController::hide() {
    if (root) root->setActive(false);
}

void DeleteDialogController::deleteRacer() {
    // The lists and the freed slot change together or not at all.
    std::optional<engine::PrefStore::Batch> batch;
    // Without a store the deletion still runs, just unbatched. The batch must open before the
    // first list changes and commit after the slot is freed.
    if (prefs) batch.emplace(*prefs);
    if (list1) list1->deleteButtonToDelete();
    if (deleteGhostToggle && deleteGhostToggle->isOn() && list2) list2->deleteButtonToDelete();
    if (unlockManager) unlockManager->unlockCharacterSlot();
    if (batch) batch->commit();
    hide();
}

void DeleteDialogController::start() { hide(); }

void DeleteDialogController::remapReferences(const engine::CloneMap& map) {
    map.remap(root);
    map.remap(list1);
    map.remap(list2);
    map.remap(dialogRect);
    map.remap(canvas);
    map.remap(deleteGhostToggle);
    map.remap(unlockManager);
}

}  // namespace game
