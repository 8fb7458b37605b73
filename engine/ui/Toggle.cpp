/*
 * Holds an on/off state that a click flips, shows it by enabling or disabling the check mark, and
 * reports changes to listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    // Runs last, so listeners find the state and the check mark already updated.
    onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showState();
}

void Toggle::showState() {
    if (graphic) graphic->setEnabled(isOn_);
}

bool Toggle::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

void Toggle::onPointerClick() {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::remapReferences(const CloneMap& map) {
    map.remap(graphic);
    onValueChanged.remapReferences(map);
}

}  // namespace engine
