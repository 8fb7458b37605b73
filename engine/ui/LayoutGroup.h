#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// A container that stacks its active children (those with a RectLayout, in child
/// order) from its top edge downwards or from its left edge rightwards, `spacing`
/// apart inside `padding`, by rewriting their RectLayouts (anchors and pivots kept).
/// The UiSystem lays out every group under an active canvas at the end of each frame,
/// parents before children; layout() does it at once. With fitTextChildren and
/// fitToContent a group grows and shrinks with the texts it holds (a card whose lines
/// change, a strip as wide as its message).
class LayoutGroup : public ComponentOf<LayoutGroup> {
public:
    /// Stacking direction.
    enum class Axis { Vertical, Horizontal };
    /// Placement across the stacking direction: Start is left (vertical stacks) or top
    /// (horizontal stacks).
    enum class Align { Start, Center, End };
    /// Inner margins, canvas pixels.
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    /// Stacking direction.
    Axis axis = Axis::Vertical;
    /// Placement of each child across the stacking direction.
    Align crossAlign = Align::Start;
    /// Gap between neighbours, canvas pixels.
    float spacing = 0.0f;
    /// Margins between the container's edges and the children.
    Padding padding;
    /// Size given to every child, canvas pixels; a component <= 0 keeps each child's own.
    Vec2 childSize{0.0f};
    /// Children span the inner width (vertical stacks) or height (horizontal), overriding childSize there.
    bool expandCrossAxis = false;
    /// A child with a Text component takes its text's preferred extent along the stacking
    /// direction (height in vertical stacks, width in horizontal ones), measured with the
    /// world's interface font metrics, overriding childSize there.
    bool fitTextChildren = false;
    /// Before placing, the container takes the size of its content along the stacking
    /// direction (keeping its anchors and its pivot's position), so it fits its children.
    bool fitToContent = false;

    /// Places the children now.
    void layout();
    /// Size the children need with padding and spacing, as laid out now, canvas pixels.
    Vec2 contentSize() const;
};

}  // namespace engine
