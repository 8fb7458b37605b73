#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class PrefStore;
class ScrollView;
}  // namespace engine

namespace game {

class RacerRoster;
class SetupManager;
class SelectionButtonScript;
class DeleteDialogController;
class TooltipController;
class PreviewRacerAnimation;

/// A list of racer buttons on the setup screen: the player list (one selection, drives
/// the preview) or the ghost list (up to seven selections, caps the bot counter).
/// Buttons leave the grid as soon as they are removed, so the grid's children are always
/// the live buttons in display order.
class SelectionListScript : public engine::ComponentOf<SelectionListScript> {
public:
    /// Which of the setup screen's two lists this is (scene): the player list drives the
    /// preview racer, the ghost list caps the setup screen's bot counter.
    enum class Role { OTHER, PLAYERS, GHOSTS };
    Role role = Role::OTHER;
    RacerRoster* roster = nullptr;                  ///< scene: loads the preview's racer, forgets deleted racers
    engine::PrefStore* prefs = nullptr;             ///< scene: the racers' records the buttons show
    SetupManager* setupManager = nullptr;           ///< scene: its bot counter follows the ghost list; may be absent
    /// The entry in the grid that opens the character creator: clear() leaves it (scene; may be absent).
    engine::GameObject* newRacerButton = nullptr;
    engine::GameObject* buttonTemplate = nullptr;   ///< scene: copied for each button
    engine::GameObject* grid = nullptr;             ///< scene: the buttons, in display order
    /// The window over the grid's buttons (scene; may be absent): buttons out of it are
    /// inactive but stay in the grid, in order.
    engine::ScrollView* scroll = nullptr;
    std::vector<std::string> buttonIDs;             ///< in order of addition
    std::vector<std::string> selectedButtonIDs;     ///< in order of selection
    /// Most selections the list takes, and the fewest a deselection may leave.
    int maxSelectable = 1;
    int minSelectable = 0;
    /// Selected buttons; never above maxSelectable.
    int numSelected = 0;
    /// A selection in a full list first deselects the most recent one.
    bool replaceLastSelection = true;
    std::string sourceMemory;                       ///< "PLAYABLE RACER IDS" or "SAVED RACER IDS"
    /// The racer shown in the setup preview: shown exactly while something is selected.
    /// May be absent.
    engine::GameObject* previewRacer = nullptr;
    /// Places the preview on its stage (shown or out of view); may be absent, and then the
    /// preview racer itself is shown or hidden.
    PreviewRacerAnimation* pa = nullptr;
    engine::GameObject* deleteDialog = nullptr;     ///< may be absent
    DeleteDialogController* ddc = nullptr;          ///< may be absent: deletes then act at once
    TooltipController* ttc = nullptr;               ///< may be absent

    /// Empties the list and sets its rules; the setup screen's bot maximum returns to 7.
    /// `raceEvent` and `showIfNoTime` do not affect the list.
    void init(int raceEvent, const std::string& sourceMemory, int maxSelectable, int minSelectable,
              bool replaceLastSelection, bool showIfNoTime);
    /// Destroys every button (the new-racer button stays) and scrolls back to the top;
    /// numSelected is kept.
    void clear();
    /// A button for stored racer `id` in `color`, placed before the first button (in
    /// order of addition) whose best for the event is slower; racers without a time first.
    SelectionButtonScript* addButton(const std::string& id, int raceEvent, engine::Color color);
    /// Removes the first button of this identifier; selections are not touched.
    void removeButton(const std::string& id);
    /// The first button object of this identifier, or nullptr.
    engine::GameObject* getButton(const std::string& id) const;
    /// The first child of the grid, or nullptr.
    engine::GameObject* getFirst() const;
    /// The buttons in display order.
    std::vector<SelectionButtonScript*> buttons() const;
    /// Refreshes every button's name and time for the event, keeping the order.
    void setForEvent(int raceEvent);
    /// Deselects every selected button.
    void toggleAllOff();
    /// Shows racer `id` on the preview racer.
    void setPreviewRacer(const std::string& id);
    /// Deletes the button the delete dialog points at, then closes the dialog.
    void deleteButtonToDelete();
    /// Points the delete dialog at `b` (nullptr: none).
    void setButtonToDelete(SelectionButtonScript* b);
    /// buttonToDelete while its button still exists, else nullptr.
    SelectionButtonScript* pendingDelete() const;

    /// Scrolls the list so button object `o` shows (a selection made out of view, such as a
    /// new racer's); nothing without a scroll window.
    void reveal(engine::GameObject* o);

    /// The role is PLAYERS / GHOSTS.
    bool isPlayerList() const;
    bool isGhostList() const;
    /// After a selection change: the ghost list caps the bot counter at 7 minus its
    /// selections; the preview is shown exactly while something is selected.
    void selectionChanged();

    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    /// The button the open delete dialog would delete in this list, or none; read it
    /// through pendingDelete(), which treats a destroyed one as none.
    SelectionButtonScript* buttonToDelete = nullptr;
    /// Takes a button object out of the grid at once and destroys it at the end of the frame.
    void discard(engine::GameObject* o);
    uint64_t buttonToDeleteObject_ = 0;  ///< object id of buttonToDelete's button, 0 for none
};

}  // namespace game
