/*
 * Pointer callbacks keep two flags, hovered_ and pressed_, and run the listeners; state() combines
 * them with the lock to say how the button should look. Nothing about the lock is stored: each
 * query asks the flag, the component and the groups above again, so a change in a group shows at
 * once.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

// hovered_ and pressed_ are left out on purpose of the list, so they start from their false
// initialisers.
Button::Button(const Button& o)
    : ComponentOf<Button>(o),
      PointerHandler(o),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      onClick(o.onClick),
      pointerEnter(o.pointerEnter),
      pointerLeave(o.pointerLeave) {}

bool Button::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

bool Button::click() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

Button::State Button::state() const {
    if (!isInteractable()) return State::Disabled;
    // A held press dragged off the button shows Normal, and Pressed again on return.
    if (pressed_ && hovered_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Button::onPointerEnter() {
    hovered_ = true;
    pointerEnter.invoke();
}

void Button::onPointerLeave() {
    hovered_ = false;
    pointerLeave.invoke();
}

void Button::onPointerDown(Vec2 canvasPoint) {
    (void)canvasPoint;
    // A press made while locked stays unpressed even if the button unlocks before release.
    pressed_ = isInteractable();
}

void Button::onPointerUp(Vec2 canvasPoint) {
    (void)canvasPoint;
    pressed_ = false;
}

void Button::onPointerClick() { click(); }

void Button::onDisable() {
    hovered_ = false;
    pressed_ = false;
}

void Button::remapReferences(const CloneMap& map) {
    map.remap(targetGraphic);
    onClick.remapReferences(map);
    pointerEnter.remapReferences(map);
    pointerLeave.remapReferences(map);
}

}  // namespace engine
