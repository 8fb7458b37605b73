#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

/// A clickable control. Clicks run onClick only while the button is interactable (see
/// isInteractable); pointer enter and leave run their listeners always, so a locked
/// button can still explain itself in a tooltip. The game locks and unlocks buttons
/// as a group by the tag "Button" through `interactable`.
class Button : public ComponentOf<Button>, public PointerHandler {
public:
    /// How the button should look now.
    enum class State { Normal, Highlighted, Pressed, Disabled };

    /// An interactable button with no listeners.
    Button() = default;
    /// Copies the settings and listeners; a copy starts neither hovered nor pressed.
    Button(const Button& o);

    /// The button's own lock; false: not clickable.
    bool interactable = true;
    /// The graphic that shows the state (tint, scale); may be null.
    Graphic* targetGraphic = nullptr;
    /// Run by a click.
    UiEvent<> onClick;
    /// Run when the pointer comes over the button.
    UiEvent<> pointerEnter;
    /// Run when the pointer leaves it.
    UiEvent<> pointerLeave;

    /// interactable, active and enabled, and no opacity group above forbids interaction.
    bool isInteractable() const;
    /// Runs onClick when isInteractable; returns whether it ran.
    bool click();
    /// The pointer is over the button.
    bool hovered() const { return hovered_; }
    /// A press that started on this button is held.
    bool pressed() const { return pressed_; }
    /// Disabled when not interactable; Pressed while pressed with the pointer over it;
    /// Highlighted while hovered; else Normal.
    State state() const;

    /// Hovered; runs pointerEnter.
    void onPointerEnter() override;
    /// Not hovered; runs pointerLeave.
    void onPointerLeave() override;
    /// Pressed, when interactable.
    void onPointerDown(Vec2 canvasPoint) override;
    /// No longer pressed.
    void onPointerUp(Vec2 canvasPoint) override;
    /// click().
    void onPointerClick() override;
    /// Neither hovered nor pressed.
    void onDisable() override;
    /// Follows the target graphic and bound listeners into a copied tree.
    void remapReferences(const CloneMap& map) override;

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace engine
