#pragma once
#include <string>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace game {

class SelectionListScript;

/// One racer's button in a selection list: its name, its best for the event, its selection.
class SelectionButtonScript : public engine::ComponentOf<SelectionButtonScript> {
public:
    /// Button colours of the two lists: pink players, mint ghosts.
    static inline const engine::Color playerButtonColor{250.0f / 255.0f, 196.0f / 255.0f, 192.0f / 255.0f, 1.0f};
    static inline const engine::Color ghostButtonColor{207.0f / 255.0f, 1.0f, 236.0f / 255.0f, 1.0f};

    SelectionListScript* list = nullptr;
    bool selected = false;
    std::string id;
    std::string racerName;
    std::string displayName;
    std::string time;  ///< the stored personal-best field, as text

    /// Joins `l`: the button becomes the last child of its grid.
    void init(SelectionListScript* l);
    /// Shows racer `id`'s name and its best for the event ("--" without one).
    void setFromRacer(const std::string& id, int raceEvent);
    /// The click: selects or deselects within the list's rules.
    void toggle();
    /// toggle() only when `setting` differs from `selected`.
    void toggle(bool setting);
    /// "selected" triples the colour's saturation, anything else divides it by three.
    void setColor(const std::string& state);
    void showTooltip();
    void hideTooltip();
    /// The delete control: asks the dialog, or deletes at once without one.
    void showDeleteDialog();
    /// Leaves the list (and the stored identifier list); the stored record stays.
    void removeThisButtonAndForgetAssociatedRacer();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
