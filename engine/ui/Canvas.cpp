/*
 * Converts points between window pixels, pointer units and canvas pixels, and keeps the canvas
 * registered with the UiSystem while enabled. windowToPointer depends on the scale and offset that
 * fitToWindow last stored; the other two conversions need only referenceResolution.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace engine {

UiRect Canvas::rect() const { return UiRect{0.0f, 0.0f, referenceResolution.x, referenceResolution.y}; }

void Canvas::fitToWindow(Vec2 windowSize) {
    // The smaller ratio lets both sides fit: 1920×1080 in a 1600×1200 window gives 0.833, a
    // 900-pixel-high picture and 150-pixel bars above and below.
    float s = std::min(windowSize.x / referenceResolution.x, windowSize.y / referenceResolution.y);
    if (!(s > 0.0f)) return;  // a zero-sized (minimised) window keeps the last fit
    scaleFactor = s;
    windowOffset = (windowSize - referenceResolution * s) * 0.5f;
}

Vec2 Canvas::windowToPointer(Vec2 windowPixel) const {
    Vec2 canvasYDown = (windowPixel - windowOffset) / scaleFactor;
    return canvasYDown * Vec2(REFERENCE_WIDTH / referenceResolution.x, REFERENCE_HEIGHT / referenceResolution.y);
}

Vec2 Canvas::pointerToCanvas(Vec2 pointer) const {
    Vec2 k(referenceResolution.x / REFERENCE_WIDTH, referenceResolution.y / REFERENCE_HEIGHT);
    // Pointer y 0 is the top edge, so it becomes y = referenceResolution.y.
    return Vec2(pointer.x * k.x, referenceResolution.y - pointer.y * k.y);
}

Vec2 Canvas::canvasToPointer(Vec2 canvasPoint) const {
    Vec2 k(REFERENCE_WIDTH / referenceResolution.x, REFERENCE_HEIGHT / referenceResolution.y);
    return Vec2(canvasPoint.x * k.x, (referenceResolution.y - canvasPoint.y) * k.y);
}

void Canvas::onEnable() { UiSystem::of(world()).addCanvas(this); }

void Canvas::onDisable() { UiSystem::of(world()).removeCanvas(this); }

}  // namespace engine
