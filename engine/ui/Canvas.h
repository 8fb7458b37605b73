#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// The root of an interface tree. Its rect is (0, 0) to its reference resolution in
/// canvas pixels, y up from the lower-left corner; every RectLayout below is placed
/// in that space. The window shows it scaled by scaleFactor. Pointer positions
/// (Input::pointerPosition) are in 1920×1080 reference pixels, y down from the top-left.
/// An enabled canvas on an active object is drawn and hit-tested by the UiSystem.
class Canvas : public ComponentOf<Canvas> {
public:
    /// Width and height of the reference canvas the pointer is measured in.
    static constexpr float REFERENCE_WIDTH = 1920.0f;
    /// (see REFERENCE_WIDTH)
    static constexpr float REFERENCE_HEIGHT = 1080.0f;

    /// Size of this canvas in canvas pixels; both > 0.
    Vec2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    /// Higher orders draw over (and take the pointer before) lower ones; equal orders
    /// draw in creation order.
    int sortOrder = 0;
    /// Window pixels per canvas pixel, > 0; set by fitToWindow.
    float scaleFactor = 1.0f;
    /// Window pixels from the window's top-left corner to the canvas's top-left corner.
    Vec2 windowOffset{0.0f};

    /// (0, 0, referenceResolution).
    UiRect rect() const;
    /// Scales the canvas to fit inside a window of `windowSize` pixels, whole canvas
    /// visible and centred (bars on the long side).
    void fitToWindow(Vec2 windowSize);
    /// A window pixel (y down) in pointer space: reference pixels, y down.
    Vec2 windowToPointer(Vec2 windowPixel) const;
    /// A pointer position (reference pixels, y down) in this canvas's space (y up).
    Vec2 pointerToCanvas(Vec2 pointer) const;
    /// Inverse of pointerToCanvas.
    Vec2 canvasToPointer(Vec2 canvasPoint) const;

    /// Registers with the world's UiSystem.
    void onEnable() override;
    /// Leaves it.
    void onDisable() override;
};

}  // namespace engine
