/*
 * Stacks the children of a container and can size the container to them. A first pass settles each
 * child's size, the optional fit then resizes the container from their sum, and a second pass
 * walks a cursor along the stacking axis and writes each rect back through RectLayout.
 * contentSize() repeats the summing on the rects as they stand and changes nothing.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Hidden, dying or rect-less children are dropped here, so they take no space and leave no gap in
// the stack.
std::vector<RectLayout*> stackedChildren(const GameObject& o) {
    std::vector<RectLayout*> out;
    for (GameObject* ch : o.children())
        if (ch->activeSelf() && !ch->destroyPending())
            if (RectLayout* r = ch->getComponent<RectLayout>()) out.push_back(r);
    return out;
}

}  // namespace

void LayoutGroup::layout() {
    const bool vertical = axis == Axis::Vertical;
    const std::vector<RectLayout*> kids = stackedChildren(gameObject());
    // Every child's size first: fitting the container needs them before anything is placed.
    std::vector<Vec2> sizes;
    sizes.reserve(kids.size());
    float along = 0.0f;
    for (RectLayout* r : kids) {
        Vec2 size = r->rect().size();
        if (childSize.x > 0.0f) size.x = childSize.x;
        if (childSize.y > 0.0f) size.y = childSize.y;
        // Runs after the childSize override, so the text's extent wins along the stack while
        // childSize still holds across it.
        if (fitTextChildren)
            if (const Text* t = r->gameObject().getComponent<Text>()) {
                const Vec2 text = t->preferredSize();
                (vertical ? size.y : size.x) = vertical ? text.y : text.x;
            }
        along += vertical ? size.y : size.x;
        sizes.push_back(size);
    }
    if (fitToContent)
        if (RectLayout* own = gameObject().getComponent<RectLayout>()) {
            // Gaps lie between neighbours only: three children of 20 with spacing 5 and padding 10
            // + 10 give 60 + 10 + 20 = 90.
            if (kids.size() > 1) along += spacing * float(kids.size() - 1);
            along += vertical ? padding.top + padding.bottom : padding.left + padding.right;
            Vec2 size = own->rect().size();
            (vertical ? size.y : size.x) = std::max(along, 0.0f);
            own->setSize(size);
        }

    // Must be read after the fit above, or the children would be placed from the container's old
    // edges.
    const UiRect box = RectLayout::rectOf(gameObject());
    const float innerCross =
        vertical ? box.width - padding.left - padding.right : box.height - padding.top - padding.bottom;
    float at = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 size = sizes[i];
        if (expandCrossAxis) (vertical ? size.x : size.y) = std::max(innerCross, 0.0f);
        const float cross = vertical ? size.x : size.y;
        // Inner width 100 and child width 60 leave slack 40: Center offsets by 20, End by 40. A
        // child larger than the inner span gives negative slack, so Center overhangs both sides
        // equally.
        const float slack = innerCross - cross;
        const float offset = crossAlign == Align::Start ? 0.0f : crossAlign == Align::Center ? slack * 0.5f : slack;
        UiRect placed;
        placed.width = size.x;
        placed.height = size.y;
        if (vertical) {
            placed.x = box.x + padding.left + offset;
            // Canvas y points up and a rect's y is its lower edge, so the child's own height comes
            // off too: top 500, padding 10 and height 40 give y 450 for the first child.
            placed.y = box.yMax() - padding.top - at - size.y;
            at += size.y + spacing;
        } else {
            placed.x = box.x + padding.left + at;
            placed.y = box.yMax() - padding.top - offset - size.y;
            at += size.x + spacing;
        }
        kids[i]->setCanvasRect(placed);
    }
}

Vec2 LayoutGroup::contentSize() const {
    bool vertical = axis == Axis::Vertical;
    float along = 0.0f;
    float cross = 0.0f;
    std::vector<RectLayout*> kids = stackedChildren(gameObject());
    for (RectLayout* r : kids) {
        Vec2 s = r->rect().size();
        along += vertical ? s.y : s.x;
        cross = std::max(cross, vertical ? s.x : s.y);
    }
    if (kids.size() > 1) along += spacing * float(kids.size() - 1);
    return vertical ? Vec2(cross + padding.left + padding.right, along + padding.top + padding.bottom)
                    : Vec2(along + padding.left + padding.right, cross + padding.top + padding.bottom);
}

}  // namespace engine
