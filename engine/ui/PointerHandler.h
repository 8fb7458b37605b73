#pragma once
#include "engine/core/Math.h"

namespace engine {

/// Pointer events of the interface, for components that want them (mixed into a
/// component class). The UiSystem sends them to every active, enabled handler on the
/// object that receives the pointer: the nearest object, from the topmost hit graphic
/// upwards, that has such a handler. Points are in the receiving canvas's space
/// (canvas pixels, y up).
class PointerHandler {
public:
    /// Handlers are components; this only makes the mix-in safe to delete.
    virtual ~PointerHandler();
    /// The pointer came over this object (sent even when it is not interactable).
    virtual void onPointerEnter() {}
    /// The pointer left it, or it stopped being the receiver.
    virtual void onPointerLeave() {}
    /// The pointer button went down over it.
    virtual void onPointerDown(Vec2 canvasPoint) { (void)canvasPoint; }
    /// Each later frame while the button that went down over it is held, wherever the pointer is.
    virtual void onPointerDrag(Vec2 canvasPoint) { (void)canvasPoint; }
    /// That button went up, wherever the pointer is.
    virtual void onPointerUp(Vec2 canvasPoint) { (void)canvasPoint; }
    /// It went up over the same object it went down on.
    virtual void onPointerClick() {}
};

}  // namespace engine
