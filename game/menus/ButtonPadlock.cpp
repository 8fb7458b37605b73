/*
 * Finds the badge under a button and calls setActive only when its state differs from the wanted
 * one.
 */
#include "game/menus/ButtonPadlock.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonPadlock::show(engine::Button* button, bool locked) {
    if (!button) return;
    if (engine::GameObject* badge = button->gameObject().findChild(CHILD))
        if (badge->activeSelf() != locked) badge->setActive(locked);
}

}  // namespace game
