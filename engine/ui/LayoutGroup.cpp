#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectLayout.h"

namespace engine {

namespace {

std::vector<RectLayout*> stackedChildren(const GameObject& o) {
    std::vector<RectLayout*> out;
    for (GameObject* ch : o.children())
        if (ch->activeSelf() && !ch->destroyPending())
            if (RectLayout* r = ch->getComponent<RectLayout>()) out.push_back(r);
    return out;
}

}  // namespace

void LayoutGroup::layout() {
    UiRect box = RectLayout::rectOf(gameObject());
    bool vertical = axis == Axis::Vertical;
    float innerCross = vertical ? box.width - padding.left - padding.right : box.height - padding.top - padding.bottom;
    float along = 0.0f;
    for (RectLayout* r : stackedChildren(gameObject())) {
        Vec2 size = r->rect().size();
        if (childSize.x > 0.0f) size.x = childSize.x;
        if (childSize.y > 0.0f) size.y = childSize.y;
        if (expandCrossAxis) (vertical ? size.x : size.y) = std::max(innerCross, 0.0f);
        float cross = vertical ? size.x : size.y;
        float slack = innerCross - cross;
        float offset = crossAlign == Align::Start ? 0.0f : crossAlign == Align::Center ? slack * 0.5f : slack;
        UiRect placed;
        placed.width = size.x;
        placed.height = size.y;
        if (vertical) {
            placed.x = box.x + padding.left + offset;
            placed.y = box.yMax() - padding.top - along - size.y;
            along += size.y + spacing;
        } else {
            placed.x = box.x + padding.left + along;
            placed.y = box.yMax() - padding.top - offset - size.y;
            along += size.x + spacing;
        }
        r->setCanvasRect(placed);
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
