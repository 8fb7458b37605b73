/*
 * Converts between anchored layout values and canvas-space rects. Reading recurses up the parents
 * until a canvas or the root gives a known rect, then applies each RectLayout on the way back
 * down. Nothing is cached, so a changed ancestor shows in the next read.
 */
#include "engine/ui/RectLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
const UiRect REFERENCE_RECT{0.0f, 0.0f, Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT};
}

// With a parent 200 wide at x 0, anchors 0 and 1, pivot 0.5, sizeDelta -20 and no offset, the
// width is 180, the pivot lands at 100 and the left edge at 10.
UiRect RectLayout::computeRect(const UiRect& parent) const {
    Vec2 aMin = parent.min() + anchorMin * parent.size();
    Vec2 aMax = parent.min() + anchorMax * parent.size();
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    Vec2 lo = pivotPos - size * pivot;
    return UiRect{lo.x, lo.y, size.x, size.y};
}

UiRect RectLayout::rect() const { return rectOf(gameObject()); }

// Solves computeRect backwards for the current parent rect, so a later change to the parent moves
// or stretches the element by its anchors again.
void RectLayout::setCanvasRect(const UiRect& r) {
    UiRect parent = parentRectOf(gameObject());
    Vec2 aMin = parent.min() + anchorMin * parent.size();
    Vec2 aMax = parent.min() + anchorMax * parent.size();
    sizeDelta = r.size() - (aMax - aMin);
    Vec2 pivotPos = r.min() + r.size() * pivot;
    anchoredPosition = pivotPos - (aMin + (aMax - aMin) * pivot);
}

void RectLayout::setSize(Vec2 size) {
    UiRect parent = parentRectOf(gameObject());
    sizeDelta = size - (anchorMax - anchorMin) * parent.size();
}

void RectLayout::placeAt(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectLayout::stretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    // Insets shrink the span; the pivot's offset is the weighted mean of the two sides.
    sizeDelta = -(insetMin + insetMax);
    // Insets of 10 left and 30 right with pivot 0.5 give 5 - 15 = -10; in a parent 200 wide the
    // element then spans 10 to 170.
    anchoredPosition = insetMin * (Vec2(1.0f) - pivot) - insetMax * pivot;
}

UiRect RectLayout::parentRectOf(const GameObject& o) {
    return o.parent() ? rectOf(*o.parent()) : REFERENCE_RECT;
}

UiRect RectLayout::rectOf(const GameObject& o) {
    if (const Canvas* c = o.getComponent<Canvas>()) return c->rect();
    UiRect parent = parentRectOf(o);
    if (const RectLayout* r = o.getComponent<RectLayout>()) return r->computeRect(parent);
    return parent;
}

}  // namespace engine
