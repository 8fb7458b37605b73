#pragma once
#include <string>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace game {

class SelectionListScript;

/// One racer's button in a selection list: its name, its best for the event, its selection.
/// The button object carries an Image (its colour shows the selection) and the child
/// texts "NameText" and "TimeText".
class SelectionButtonScript : public engine::ComponentOf<SelectionButtonScript> {
public:
    /// Button colours of the two lists: pink players, mint ghosts.
    static inline const engine::Color playerButtonColor{250.0f / 255.0f, 196.0f / 255.0f, 192.0f / 255.0f, 1.0f};
    static inline const engine::Color ghostButtonColor{207.0f / 255.0f, 1.0f, 236.0f / 255.0f, 1.0f};
    /// The time shown for a racer without one in the event.
    static constexpr const char* NO_TIME_TEXT = "--";

    bool selected = false;                ///< counted in the list's numSelected
    std::string id;                       ///< the racer's identifier: its record's key
    std::string racerName;                ///< from the stored record
    std::string displayName;  ///< the creating user's name: the second "_"-separated part of id
    std::string time;         ///< the stored personal-best field, as text
    /// The stored racer was refused (its record or run does not read): it cannot be
    /// selected to race, only deleted. damageReason says why; empty when not damaged.
    bool damaged = false;
    std::string damageReason;
    /// Shown as the time of a damaged racer.
    static constexpr const char* DAMAGED_TEXT = "损坏";

    /// Joins `l`: the button becomes the last child of its grid.
    void init(SelectionListScript* l);
    /// Shows racer `id`'s name and its best for the event ("--" without one).
    void setFromRacer(const std::string& id, int raceEvent);
    /// The click: selects or deselects within the list's rules. A full list without
    /// replaceLastSelection ignores a new selection.
    void toggle();
    /// toggle() only when `setting` differs from `selected`.
    void toggle(bool setting);
    /// "selected" triples the colour's saturation, anything else divides it by three.
    void setColor(const std::string& state);
    /// Pointer over the button: "设置者 " and the display name for 3 s in the list's tooltip.
    void showTooltip();
    /// Pointer leaves: hides the list's tooltip.
    void hideTooltip();
    /// The delete control: asks the dialog, or deletes at once without one; the last
    /// button of a list with a dialog cannot be deleted unless it is damaged.
    void showDeleteDialog();
    /// Leaves the list and the list's stored identifiers; the stored record stays.
    void removeThisButtonAndForgetAssociatedRacer();
    /// Marks the racer damaged: the time reads DAMAGED_TEXT and the button no longer
    /// selects; the delete control works even on a list's last button.
    void markDamaged(const std::string& why);
    /// The stored time as seconds; -1 when there is none or it does not read.
    float timeSeconds() const;

    /// Follows references into a copied tree.
    void remapReferences(const engine::CloneMap& map) override;

private:
    SelectionListScript* list = nullptr;  ///< the list whose grid holds the button (init)
};

}  // namespace game
