#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

/// A check box: a click flips isOn while interactable (as Button::isInteractable).
class Toggle : public ComponentOf<Toggle>, public PointerHandler {
public:
    /// The toggle's own lock.
    bool interactable = true;
    /// The check mark, enabled exactly while on; may be null.
    Graphic* graphic = nullptr;
    /// Run with the new state when isOn changes through setIsOn or a click.
    UiEvent<bool> onValueChanged;

    /// The box is checked.
    bool isOn() const { return isOn_; }
    /// Sets the state; runs onValueChanged only when it changes.
    void setIsOn(bool on);
    /// Sets the state without running the listeners.
    void setIsOnWithoutNotify(bool on);
    /// interactable, active and enabled, and no opacity group above forbids interaction.
    bool isInteractable() const;

    /// Flips isOn when interactable.
    void onPointerClick() override;
    /// Follows the check mark and bound listeners into a copied tree.
    void remapReferences(const CloneMap& map) override;

private:
    void showState();
    bool isOn_ = false;
};

}  // namespace engine
