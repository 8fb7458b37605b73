#pragma once
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class GlobalController;
class SelectionButtonScript;
class DeleteDialogController;
class TooltipController;
class PreviewAnimation;

/// A list of racer buttons on the setup screen: the player list (one selection, drives
/// the preview) or the ghost list (up to seven selections, caps the bot counter).
class SelectionListScript : public engine::ComponentOf<SelectionListScript> {
public:
    GlobalController* gc = nullptr;                 ///< scene
    engine::GameObject* buttonTemplate = nullptr;   ///< scene: copied for each button
    engine::GameObject* grid = nullptr;             ///< scene: the buttons, in display order
    std::vector<std::string> buttonIDs;             ///< in order of addition
    std::vector<std::string> selectedButtonIDs;     ///< in order of selection
    int maxSelectable = 1;
    int minSelectable = 0;
    int numSelected = 0;
    bool replaceLastSelection = true;
    std::string sourceMemory;                       ///< "PLAYABLE RACER IDS" or "SAVED RACER IDS"
    engine::GameObject* previewRacer = nullptr;     ///< may be absent
    PreviewAnimation* pa = nullptr;                 ///< may be absent
    engine::GameObject* deleteDialog = nullptr;     ///< may be absent
    DeleteDialogController* ddc = nullptr;          ///< may be absent
    TooltipController* ttc = nullptr;               ///< may be absent
    SelectionButtonScript* buttonToDelete = nullptr;

    /// Empties the list and sets its rules.
    void init(int raceEvent, const std::string& sourceMemory, int maxSelectable, int minSelectable,
              bool replaceLastSelection, bool showIfNoTime);
    /// Destroys every button (the new-racer button stays).
    void clear();
    /// A button for a stored racer, placed by its best time for the event.
    SelectionButtonScript* addButton(const std::string& id, int raceEvent, engine::Color color);
    /// Removes the first button of this identifier.
    void removeButton(const std::string& id);
    /// The first button object of this identifier, or nullptr.
    engine::GameObject* getButton(const std::string& id) const;
    /// The first child of the grid, or nullptr.
    engine::GameObject* getFirst() const;
    /// Refreshes every button's name and time for the event, keeping the order.
    void setForEvent(int raceEvent);
    /// Deselects every selected button.
    void toggleAllOff();
    /// Shows racer `id` on the preview racer.
    void setPreviewRacer(const std::string& id);
    /// Deletes the button the delete dialog points at.
    void deleteButtonToDelete();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
