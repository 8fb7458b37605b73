#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Text;

/// A drop-down: a list of option texts and the index of the selected one. A click
/// opens the list under the control (over it when there is no room below); while it is
/// open it covers the whole interface: a click on an option selects it, a press
/// anywhere else just closes the list (see UiSystem).
class Dropdown : public ComponentOf<Dropdown>, public PointerHandler {
public:
    /// No options, value -1.
    Dropdown() = default;
    /// Copies the settings, options, value and listeners; a copy starts closed.
    Dropdown(const Dropdown& o);

    /// The drop-down's own lock.
    bool interactable = true;
    /// Shows the selected option's text; may be null.
    Text* captionText = nullptr;
    /// Height of one row of the open list, canvas pixels; <= 0: the control's own height.
    float itemHeight = 0.0f;
    /// Run with the new index when the value changes through setValue or the list.
    UiEvent<int> onValueChanged;

    /// The option texts in list order.
    const std::vector<std::string>& options() const { return options_; }
    /// Replaces the options; the value is clamped into them without running listeners.
    void setOptions(std::vector<std::string> options);
    /// Appends one option (the first one added becomes the value).
    void addOption(std::string option);
    /// Removes every option; the value becomes -1.
    void clearOptions();
    /// Index of the first option with exactly this text, or -1.
    int findOption(std::string_view text) const;

    /// The selected index: in [0, options-1], or -1 exactly when there are no options.
    int value() const { return value_; }
    /// Selects `index` clamped into the options; runs onValueChanged only when the value changes.
    void setValue(int index);
    /// The same without running the listeners.
    void setValueWithoutNotify(int index);
    /// Text of the selected option; empty when there is none.
    std::string selectedText() const;

    /// interactable, active and enabled, and no opacity group above forbids interaction.
    bool isInteractable() const;
    /// The option list is open.
    bool isExpanded() const { return expanded_; }
    /// Opens the list (when interactable and there are options), closing any other.
    void show();
    /// Closes the list.
    void hide();
    /// Canvas-space rect of option row `index` of the open list.
    UiRect optionRect(int index) const;
    /// The option row under `canvasPoint`, or -1.
    int optionAt(Vec2 canvasPoint) const;
    /// The row under the pointer while the list is open, else -1 (for drawing).
    int hoveredOption() const { return hoveredOption_; }

    /// Opens the list, or closes it when open.
    void onPointerClick() override;
    /// Closes the list.
    void onDisable() override;
    /// Follows the caption and bound listeners into a copied tree.
    void remapReferences(const CloneMap& map) override;

private:
    friend class UiSystem;
    void showCaption();
    bool listFitsBelow() const;
    std::vector<std::string> options_;
    int value_ = -1;
    bool expanded_ = false;
    int hoveredOption_ = -1;
};

}  // namespace engine
