/*
 * Switches a window object on and off through its active flag; with no window set, show and hide
 * do nothing and isShown is false.
 */
#include "game/shell/WindowController.h"

#include "engine/scene/GameObject.h"

namespace game {

void WindowController::show() {
    if (window) window->setActive(true);
}

void WindowController::hide() {
    if (window) window->setActive(false);
}

bool WindowController::isShown() const { return window && window->activeSelf(); }

void WindowController::remapReferences(const engine::CloneMap& map) { map.remap(window); }

}  // namespace game
