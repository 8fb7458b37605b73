/*
 * Sets the strip's label and switches the strip on or off, skipping whichever scene reference is
 * unset.
 */
#include "game/shell/NotificationBlipController.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void NotificationBlipController::setText(const std::string& s) {
    if (text) text->setText(s);
}

void NotificationBlipController::show() {
    if (blip) blip->setActive(true);
}

// Points a cloned controller at the clone's own strip and label instead of the source's.
void NotificationBlipController::remapReferences(const engine::CloneMap& map) {
    map.remap(blip);
    map.remap(text);
}

void NotificationBlipController::hide() {
    if (blip) blip->setActive(false);
}

}  // namespace game
