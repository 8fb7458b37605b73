#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
class PrefStore;
class GameObject;
class RectLayout;
class Toggle;
}  // namespace engine

namespace game {

class SelectionListScript;
class UnlockManager;

/// Confirms the deletion of a racer from the selection lists: opens at the pointer, and
/// on confirmation removes the racer from the player list and, with its check box on,
/// from the ghost list too; either way the racer's character slot is free again.
class DeleteDialogController : public engine::ComponentOf<DeleteDialogController> {
public:
    engine::PrefStore* prefs = nullptr;       ///< scene: the lists and the freed slot are written in one batch
    UnlockManager* unlockManager = nullptr;   ///< scene: gets the slot back
    engine::GameObject* root = nullptr;       ///< scene: the dialog, shown or hidden as a whole
    SelectionListScript* list1 = nullptr;     ///< scene: the list of playable racers
    SelectionListScript* list2 = nullptr;     ///< scene: the ghost list
    engine::RectLayout* dialogRect = nullptr; ///< scene: placed at the pointer
    engine::Canvas* canvas = nullptr;         ///< scene: converts pointer pixels to canvas units
    engine::Toggle* deleteGhostToggle = nullptr;  ///< scene: also delete the racer's ghost
    /// Where the dialog sits from the pointer, canvas pixels.
    engine::Vec2 offset{0.0f, -270.0f};

    /// Opens the dialog at the pointer (plus offset), kept inside the canvas.
    void show();
    /// Closes it; also done before the first frame.
    void hide();
    /// The confirm control: deletes list1's pending button, list2's too when the check box
    /// is on, and frees one character slot.
    void deleteRacer();

    /// Closed before the first frame.
    void start() override;
    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
