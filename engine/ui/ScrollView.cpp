/*
 * Shows a sliding window of whole rows by activating and deactivating the content's children.
 * Wheel, drag, reveal and direct scrolling all set a wanted first row through moveTo(), where
 * apply() clamps it and switches the rows and controls. The content is then laid out, and since
 * the group skips inactive children, the first shown row lands at its top edge. The row list is
 * rebuilt from the children on each use, so indices shift when rows come or go.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"

namespace engine {

namespace {

// Hidden rows are included, unlike in the group's own stacking, so an index does not depend on the
// scroll position.
std::vector<GameObject*> rowsOf(const LayoutGroup* content) {
    std::vector<GameObject*> out;
    if (!content) return out;
    for (GameObject* ch : content->gameObject().children())
        if (!ch->destroyPending()) out.push_back(ch);
    return out;
}

}  // namespace

int ScrollView::rowCount() const { return int(rowsOf(content).size()); }

GameObject* ScrollView::row(int index) const {
    const std::vector<GameObject*> rows = rowsOf(content);
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : nullptr;
}

int ScrollView::rowOf(const GameObject& o) const {
    if (!content) return -1;
    const GameObject* at = &o;
    while (at && at->parent() != &content->gameObject()) at = at->parent();
    if (!at) return -1;
    const std::vector<GameObject*> rows = rowsOf(content);
    auto it = std::find(rows.begin(), rows.end(), at);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

// The first row's height stands for all when childSize sets none. The floor of 1 keeps the
// divisions by the pitch valid for empty or zero-height rows.
float ScrollView::rowPitch() const {
    if (!content) return 1.0f;
    float height = content->childSize.y;
    if (height <= 0.0f)
        if (GameObject* first = row(0)) height = RectLayout::rectOf(*first).height;
    return std::max(height + content->spacing, 1.0f);
}

int ScrollView::visibleCount() const {
    if (!content) return 1;
    const float inner = RectLayout::rectOf(content->gameObject()).height - content->padding.top -
                        content->padding.bottom;
    // n rows take n pitches less the spacing after the last.
    const int n = int(std::floor((inner + content->spacing) / rowPitch()));
    return std::max(n, 1);
}

bool ScrollView::apply() {
    const std::vector<GameObject*> rows = rowsOf(content);
    const int shown = visibleCount();
    // With 10 rows and 4 shown the last valid first row is 6. When all rows fit, the upper bound
    // is 0 and the window returns to the start.
    first_ = std::clamp(first_, 0, std::max(0, int(rows.size()) - shown));
    bool changed = false;
    auto show = [&changed](GameObject* o, bool want) {
        if (!o || o->activeSelf() == want) return;
        o->setActive(want);
        changed = true;
    };
    for (int i = 0; i < int(rows.size()); ++i) show(rows[size_t(i)], i >= first_ && i < first_ + shown);
    show(backControl, first_ > 0);
    show(forwardControl, first_ + shown < int(rows.size()));
    return changed;
}

bool ScrollView::moveTo(int first) {
    const int before = first_;
    first_ = first;
    apply();
    // Laid out now, so a hit test or the focus in this frame finds the rows where they show.
    if (content) content->layout();
    // Compared after apply() has clamped, so a request beyond an end that is already reached
    // returns false.
    return first_ != before;
}

bool ScrollView::scrollBy(int rows) { return moveTo(first_ + rows); }

bool ScrollView::scrollTo(int first) { return moveTo(first); }

void ScrollView::reveal(int index) {
    if (index < 0 || index >= rowCount()) return;
    const int shown = visibleCount();
    int first = first_;
    if (index < first) first = index;
    // With first 2 and three rows shown, index 6 gives 6 - 3 + 1 = 4, making it the last visible
    // row.
    if (index >= first + shown) first = index - shown + 1;
    moveTo(first);
}

void ScrollView::wheel(float notches) {
    // A NaN added to the remainder would stay there and spoil later turns.
    if (!std::isfinite(notches)) return;
    wheelRest_ += notches;
    // A rest of 1.5 moves one row back and keeps 0.5 for the next turn.
    const int rows = int(wheelRest_);  // toward zero: a part of a notch waits for the rest
    wheelRest_ -= float(rows);
    if (rows != 0 && !scrollBy(-rows)) wheelRest_ = 0.0f;  // at an end nothing is owed
}

void ScrollView::onPointerDown(Vec2 canvasPoint) {
    dragging_ = true;
    dragFromY_ = canvasPoint.y;
    dragFromFirst_ = first_;
}

void ScrollView::onPointerDrag(Vec2 canvasPoint) {
    if (!dragging_) return;
    // Canvas y is up: a pointer moving up carries the rows up, so later rows come into view.
    const int rows = int(std::lround((canvasPoint.y - dragFromY_) / rowPitch()));
    if (dragFromFirst_ + rows != first_) moveTo(dragFromFirst_ + rows);
}

void ScrollView::onPointerUp(Vec2 canvasPoint) {
    (void)canvasPoint;
    dragging_ = false;
}

void ScrollView::remapReferences(const CloneMap& map) {
    map.remap(content);
    map.remap(backControl);
    map.remap(forwardControl);
}

}  // namespace engine
