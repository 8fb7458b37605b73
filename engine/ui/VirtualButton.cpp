#include "engine/ui/VirtualButton.h"

#include "engine/scene/World.h"

namespace engine {

void VirtualButton::onPointerDown(Vec2 canvasPoint) {
    (void)canvasPoint;
    held_ = true;
    // The pointer is handled right after the frame's input, so the leg moves this frame.
    world().input().setButtonNow(buttonName, true);
}

void VirtualButton::onPointerUp(Vec2 canvasPoint) {
    (void)canvasPoint;
    held_ = false;
    world().input().setButtonNow(buttonName, false);
}

void VirtualButton::onDisable() {
    // A hidden button must not stay held.
    if (held_) world().input().setButtonNow(buttonName, false);
    held_ = false;
}

}  // namespace engine
