#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class GameObject;

/// The rect of an interface element, relative to its parent's rect, in canvas pixels
/// with y up. Anchors are fractions of the parent rect (0 left/bottom, 1 right/top):
/// equal anchors pin a point, different anchors stretch with the parent. The pivot
/// (fractions of the element's own rect) is the point that anchoredPosition places,
/// measured from the anchors' pivot-weighted reference point; sizeDelta is what the
/// element adds to the anchors' span (its full size for point anchors).
/// The parent rect is that of the nearest ancestor with a RectLayout or a Canvas (a
/// canvas object's rect is always the canvas's own); with neither, the 1920×1080
/// reference. Transform scale and rotation are for drawing only: layout and hit tests
/// ignore them.
class RectLayout : public ComponentOf<RectLayout> {
public:
    /// Lower-left anchor, fractions of the parent rect; <= anchorMax on each axis.
    Vec2 anchorMin{0.5f};
    /// Upper-right anchor, fractions of the parent rect.
    Vec2 anchorMax{0.5f};
    /// The placed point, fractions of this element's rect (0, 0 lower-left).
    Vec2 pivot{0.5f};
    /// Pivot position relative to the anchors' reference point, canvas pixels.
    Vec2 anchoredPosition{0.0f};
    /// Size minus the anchors' span, canvas pixels.
    Vec2 sizeDelta{100.0f, 100.0f};

    /// This element's rect in canvas space.
    UiRect rect() const;
    /// The rect these values give inside `parent`.
    UiRect computeRect(const UiRect& parent) const;
    /// Sets anchoredPosition and sizeDelta so the element's canvas-space rect is `r`,
    /// keeping anchors and pivot.
    void setCanvasRect(const UiRect& r);
    /// Sets the size (canvas pixels), keeping anchors, pivot and the pivot's position.
    void setSize(Vec2 size);
    /// Anchors both at `anchor` and pivot there too; `position` is then the offset of that
    /// point from the same point of the parent; `size` the element's size.
    void placeAt(Vec2 anchor, Vec2 position, Vec2 size);
    /// Fills the parent rect, inset by `insetMin` (left, bottom) and `insetMax` (right, top).
    void stretch(Vec2 insetMin = Vec2(0.0f), Vec2 insetMax = Vec2(0.0f));

    /// Canvas-space rect of any object: a canvas's rect, a RectLayout's rect, or for
    /// an object with neither, its parent's.
    static UiRect rectOf(const GameObject& o);
    /// Canvas-space rect that `o`'s own layout is relative to.
    static UiRect parentRectOf(const GameObject& o);
};

}  // namespace engine
