/*
 * Moves a focus between controls by keyboard or pad and presses the focused one, with a frame
 * drawn around it. update reads the keys, gathers the controls the pointer could reach now, and
 * passes them to step (Tab), move (arrows) or press. When a step leaves the shown part of a
 * ScrollView, scrollPast brings in the next row and landIn picks a control there. focused_ is
 * always paired with focusedId_ to notice destroyed objects; placeFrame renews the id, so update
 * ends there on every path. showing_ tells whether the frame is visible, apart from whether a
 * focus exists.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualButton.h"

namespace engine {

namespace {

constexpr int KEYPAD_ENTER = 271;
constexpr int RIGHT_SHIFT = 303;
constexpr int LEFT_SHIFT = 304;
constexpr float ROW_TOLERANCE = 24.0f;  ///< reference pixels: centres this close in y read as one row

bool isControl(const GameObject& o) {
    // Tested first, so an object with a VirtualButton is left out even if it also has a Button.
    if (o.getComponent<VirtualButton>()) return false;
    // The first kind found decides alone: a locked Button makes the object no control, whatever
    // else is on it.
    if (const Button* b = o.getComponent<Button>()) return b->isInteractable();
    if (const InputField* f = o.getComponent<InputField>()) return f->isInteractable();
    if (const Toggle* t = o.getComponent<Toggle>()) return t->isInteractable();
    if (const Slider* s = o.getComponent<Slider>()) return s->isInteractable();
    if (const Dropdown* d = o.getComponent<Dropdown>()) return d->isInteractable();
    return false;
}

bool within(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

void collect(GameObject& o, std::vector<GameObject*>& out) {
    // Stops the descent too, so everything under an inactive or dying object is left out.
    if (!o.activeSelf() || o.destroyPending()) return;
    if (isControl(o)) out.push_back(&o);
    for (GameObject* ch : o.children()) collect(*ch, out);
}

}  // namespace

std::vector<GameObject*> FocusNavigator::reachable() const {
    UiSystem& ui = UiSystem::of(const_cast<World&>(world()));
    std::vector<GameObject*> all;
    for (Canvas* c : ui.canvasesInDrawOrder()) collect(c->gameObject(), all);
    std::vector<std::pair<Vec2, GameObject*>> found;
    for (GameObject* o : all) {
        const Vec2 at = ui.pointerCenterOf(*o);
        // Hit-tests the control's own centre. One that is covered there, for instance by a card on
        // top, yields another receiver and is dropped, so the focus can't go where a click
        // wouldn't.
        if (ui.receiverAt(at) == o) found.push_back({at, o});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (std::abs(a.first.y - b.first.y) > ROW_TOLERANCE) return a.first.y < b.first.y;
        return a.first.x < b.first.x;
    });
    std::vector<GameObject*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

GameObject* FocusNavigator::focused() const {
    // focused_ may dangle here, so it is only compared with what its id finds and is not
    // dereferenced.
    return focused_ && world().objectById(focusedId_) == focused_ ? focused_ : nullptr;
}

void FocusNavigator::forgetIfGone() {
    // The focused control may have been destroyed since (a list rebuilt, a board's page).
    focused_ = focused();
}

bool FocusNavigator::focus(GameObject* o) {
    if (!o) return false;
    // Must come before reachable(): a control in a row scrolled out of view would not be found. On
    // a false result the old focus stays, though the list may have scrolled.
    if (ScrollView* view = o->getComponentInParent<ScrollView>())
        if (const int row = view->rowOf(*o); row >= 0 && !view->isShown(row)) view->reveal(row);
    std::vector<GameObject*> controls = reachable();
    if (std::find(controls.begin(), controls.end(), o) == controls.end()) return false;
    focused_ = o;
    focusedId_ = o->id();
    showing_ = true;
    placeFrame();
    return true;
}

void FocusNavigator::step(int by, const std::vector<GameObject*>& controls) {
    if (controls.empty()) return;
    auto it = std::find(controls.begin(), controls.end(), focused_);
    const int n = int(controls.size());
    // With no current focus, -1 makes a forward step land on the first control and 0 makes a
    // backward step land on the last.
    const int at = it == controls.end() ? (by > 0 ? -1 : 0) : int(it - controls.begin());
    // The second modulo repairs the negative remainder: from 0 back by one among 5 gives -1, then
    // 4.
    focused_ = controls[size_t(((at + by) % n + n) % n)];
}

// d is a unit step in pointer space, where y grows downwards, so (0, 1) is down. Without a focus
// the move only picks the first control.
void FocusNavigator::move(Vec2 d, const std::vector<GameObject*>& controls) {
    UiSystem& ui = UiSystem::of(world());
    if (!focused_) {
        if (!controls.empty()) focused_ = controls.front();
        return;
    }
    const Vec2 from = ui.pointerCenterOf(*focused_);
    const UiRect here = RectLayout::rectOf(*focused_);
    const bool vertical = d.y != 0.0f;
    GameObject* best = nullptr;
    float bestScore = 0.0f;
    for (GameObject* o : controls) {
        if (o == focused_) continue;
        const Vec2 v = ui.pointerCenterOf(*o) - from;
        const float along = v.x * d.x + v.y * d.y;
        // along is the distance in the direction of d; controls level with or behind the focus
        // drop out.
        if (along <= 1.0f) continue;
        // A control in the same column (or row) beats any off to the side; then the nearest.
        const UiRect r = RectLayout::rectOf(*o);
        // Two controls are in line when their extents overlap across the direction of travel: in x
        // for a vertical move, in y for a horizontal one.
        const bool inLine = vertical ? (r.x < here.xMax() && here.x < r.xMax()) : (r.y < here.yMax() && here.y < r.yMax());
        const float across = std::abs(v.x * d.y - v.y * d.x);
        // The large constant ranks any off-line control behind the in-line ones. One 300 below in
        // the same column scores 300; one 40 below and 100 aside scores 40 + 1000000 + 250.
        const float score = along + (inLine ? 0.0f : 1.0e6f + 2.5f * across);
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    // With nothing ahead the focus stays where it is.
    if (best) focused_ = best;
}

// Takes the focus before and after a step and returns the newly revealed row, or null when no
// scrolling is called for. It overrides a step that jumped out of the list while hidden rows
// remained.
GameObject* FocusNavigator::scrollPast(GameObject* from, GameObject* to, int by) {
    ScrollView* view = from ? from->getComponentInParent<ScrollView>() : nullptr;
    if (!view || !view->isActiveAndEnabled()) return nullptr;
    const int row = view->rowOf(*from);
    // A step to another control of the same row needs no scrolling. When the step found nowhere to
    // go (to equals from), the list may still scroll.
    if (row < 0 || (to && to != from && view->rowOf(*to) == row)) return nullptr;
    // Only past an edge: a shown neighbour was there to be chosen.
    const int next = row + by;
    // With rows 0 to 4 shown, going down from 4 reveals 5; going down from 2 finds 3 shown and
    // leaves the step's choice alone.
    if (next < 0 || next >= view->rowCount() || view->isShown(next)) return nullptr;
    view->reveal(next);
    return view->row(next);
}

GameObject* FocusNavigator::rowInView(GameObject* lost) {
    ScrollView* view = lost ? lost->getComponentInParent<ScrollView>() : nullptr;
    if (!view || !view->isActiveAndEnabled()) return nullptr;
    const int row = view->rowOf(*lost);
    if (row < 0 || view->isShown(row) || view->rowCount() == 0) return nullptr;
    // Scrolled out by the wheel or a drag: the focus stays in the list, on the shown row
    // nearest to where it was.
    const int first = view->firstShown();
    // With rows 3 to 7 of 10 shown, a focus lost in row 1 goes to 3 and one in row 9 to min(8, 10)
    // - 1 = 7.
    const int nearest = row < first ? first : std::min(first + view->visibleCount(), view->rowCount()) - 1;
    // As a starting control is given, landIn chooses by x and the direction passed has no effect.
    return landIn(view->row(nearest), lost, 1);
}

GameObject* FocusNavigator::landIn(GameObject* row, GameObject* from, int by) {
    // Tab enters a row at its first control (Shift+Tab at its last); an arrow at the one
    // nearest across from where the focus was.
    std::vector<GameObject*> inRow;
    // Asks reachable() anew, since a list gathered before the scrolling lacks the revealed row's
    // controls.
    for (GameObject* o : reachable())
        if (within(o, row)) inRow.push_back(o);
    // Callers must cope with null: a row can hold labels only, or controls that are locked.
    if (inRow.empty()) return nullptr;
    if (!from) return by > 0 ? inRow.front() : inRow.back();
    UiSystem& ui = UiSystem::of(world());
    const float x = ui.pointerCenterOf(*from).x;
    return *std::min_element(inRow.begin(), inRow.end(), [&](GameObject* a, GameObject* b) {
        return std::abs(ui.pointerCenterOf(*a).x - x) < std::abs(ui.pointerCenterOf(*b).x - x);
    });
}

void FocusNavigator::press(GameObject* o) {
    if (!o) return;
    if (Dropdown* d = o->getComponent<Dropdown>()) {
        const int n = int(d->options().size());
        // Selects the next option without opening the list, and wraps: from 2 of three options, (2
        // + 1) % 3 = 0. A single option maps to itself, so no listener runs.
        if (n > 0) d->setValue((d->value() + 1) % n);
        return;
    }
    if (InputField* f = o->getComponent<InputField>()) {
        f->activate();
        return;
    }
    // As a press and release on it: a button runs its click, a toggle flips.
    std::vector<PointerHandler*> handlers;
    // Gathered before the first call, so the loops below don't walk components() while handlers
    // run.
    for (auto& c : o->components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) handlers.push_back(h);
    const Vec2 at = RectLayout::rectOf(*o).center();
    for (PointerHandler* h : handlers) h->onPointerDown(at);
    for (PointerHandler* h : handlers) h->onPointerUp(at);
    for (PointerHandler* h : handlers) h->onPointerClick();
}

bool FocusNavigator::pressNamed(const std::vector<std::string>& names, const std::vector<GameObject*>& controls) {
    // The order of names is the priority: a later name counts only if no reachable control bears
    // an earlier one.
    for (const std::string& name : names)
        for (GameObject* o : controls)
            if (o->name() == name) {
                press(o);
                return true;
            }
    return false;
}

void FocusNavigator::placeFrame() {
    // Keeps the id in step with focused_, which step and move change without touching it. Done
    // even without a frame, as focused() depends on it.
    focusedId_ = focused_ ? focused_->id() : 0;
    if (!frame) return;
    GameObject& f = frame->gameObject();
    const bool show = showing_ && focused_;
    // setActive is called only on a real change, not on each update.
    if (f.activeSelf() != show) f.setActive(show);
    if (!show) return;
    UiRect r = RectLayout::rectOf(*focused_);
    const Canvas* from = focused_->getComponentInParent<Canvas>();
    const Canvas* to = f.getComponentInParent<Canvas>();
    // Canvases may differ in resolution, so the corners pass through pointer space, which they
    // share. min and abs then rebuild a rect with positive sides.
    if (from && to && from != to) {
        const Vec2 a = to->pointerToCanvas(from->canvasToPointer(r.min()));
        const Vec2 b = to->pointerToCanvas(from->canvasToPointer(r.max()));
        r = UiRect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    frame->setCanvasRect(UiRect{r.x - frameMargin, r.y - frameMargin, r.width + 2 * frameMargin,
                                r.height + 2 * frameMargin});
}

void FocusNavigator::update() {
    forgetIfGone();
    const Input& in = world().input();
    UiSystem& ui = UiSystem::of(world());
    // A pointer press hides the frame but keeps the focus, so the next key shows it again in the
    // same place.
    if (in.pointerDown()) showing_ = false;
    // Stays true for one more update after a field closes, so the Enter or Escape that ended the
    // typing isn't also taken as a press or back. The old flag must be read before the next line
    // overwrites it.
    const bool typing = ui.focusedField() != nullptr || typedLastFrame_;
    typedLastFrame_ = ui.focusedField() != nullptr;
    // Keys are ignored here, but the frame still follows its control.
    if ((activeWhen && !activeWhen()) || ui.expandedDropdown()) {
        placeFrame();
        return;
    }

    auto key = [&in](int code) { return in.getKeyDown(code); };
    auto pad = [&in](const char* name) { return in.getPadButtonDown(name); };
    const bool shift = in.getKey(LEFT_SHIFT) || in.getKey(RIGHT_SHIFT);
    // Not held back by typing, unlike the arrows: Tab is the way out of a field.
    const bool tab = key(KeyCode::TAB);
    const bool up = (!typing && key(KeyCode::UP_ARROW)) || pad("dpup");
    const bool down = (!typing && key(KeyCode::DOWN_ARROW)) || pad("dpdown");
    const bool left = (!typing && key(KeyCode::LEFT_ARROW)) || pad("dpleft");
    const bool right = (!typing && key(KeyCode::RIGHT_ARROW)) || pad("dpright");
    const bool enter = (!typing && (key(KeyCode::RETURN) || key(KEYPAD_ENTER) || key(KeyCode::SPACE))) || pad("a");
    const bool back = (!typing && key(KeyCode::ESCAPE)) || pad("b");
    const bool start = pad("start");
    // 0 stands for no shortcut; of several pressed at once, the last in the container's order
    // wins.
    int shortcut = 0;
    if (!typing)
        for (const auto& [code, name] : shortcuts)
            if (key(code)) shortcut = code;
    if (!(tab || up || down || left || right || enter || back || start || shortcut)) {
        // A focus that lost its control (a screen or card closed) moves to the first reachable one.
        if (showing_ && focused_ != nullptr) {
            std::vector<GameObject*> controls = reachable();
            if (std::find(controls.begin(), controls.end(), focused_) == controls.end()) {
                GameObject* near = rowInView(focused_);
                // A list scrolled away under the focus keeps it, on a row still shown; otherwise
                // the first control takes it, or none if there is none.
                focused_ = near ? near : controls.empty() ? nullptr : controls.front();
            }
        } else if (showing_) {
            std::vector<GameObject*> controls = reachable();
            if (!controls.empty()) focused_ = controls.front();
        }
        placeFrame();
        return;
    }

    std::vector<GameObject*> controls = reachable();
    // Unlike the idle case above, a focus that can't be kept becomes null here, and the key is
    // then spent on showing a new one.
    if (std::find(controls.begin(), controls.end(), focused_) == controls.end()) focused_ = rowInView(focused_);
    // Read before showing_ is set, or the first key would already act instead of only revealing
    // the focus.
    const bool wasShowing = showing_ && focused_;
    showing_ = true;
    if (tab) {
        if (InputField* f = ui.focusedField()) f->deactivate();
        GameObject* from = focused_;
        step(shift ? -1 : 1, controls);
        // Runs after step, because it needs both ends of the move; passing null to landIn asks for
        // the row's first or last control.
        if (GameObject* row = scrollPast(from, focused_, shift ? -1 : 1))
            if (GameObject* o = landIn(row, nullptr, shift ? -1 : 1)) focused_ = o;
    } else if (back) {
        // Back, start and shortcuts are handled before the wasShowing test, so they work at once
        // even while no frame is shown.
        pressNamed(backNames, controls);
    } else if (start) {
        pressNamed(startNames, controls);
    } else if (shortcut) {
        pressNamed({shortcuts[shortcut]}, controls);
    } else if (!wasShowing) {
        // The first key only shows where the focus is.
        if (!focused_ && !controls.empty()) focused_ = controls.front();
    } else if (enter) {
        press(focused_);
    } else if (Slider* s = focused_ ? focused_->getComponent<Slider>() : nullptr; s && (left || right)) {
        // On a slider, left and right change the value by a tenth of its range instead of moving
        // the focus; 0.95 goes to 1, not 1.05.
        s->setNormalizedValue(std::clamp(s->normalizedValue() + (right ? 0.1f : -0.1f), 0.0f, 1.0f));
    } else {
        GameObject* from = focused_;
        // If opposite keys come together, right and down win; the test below then skips scrolling
        // when up and down are both pressed.
        move(Vec2(right ? 1.0f : left ? -1.0f : 0.0f, down ? 1.0f : up ? -1.0f : 0.0f), controls);
        if (up != down)
            if (GameObject* row = scrollPast(from, focused_, down ? 1 : -1))
                if (GameObject* o = landIn(row, from, down ? 1 : -1)) focused_ = o;
    }
    // A field the focus left stops taking typing.
    if (InputField* f = ui.focusedField(); f && &f->gameObject() != focused_) f->deactivate();
    placeFrame();
}

void FocusNavigator::remapReferences(const CloneMap& map) { map.remap(frame); }

}  // namespace engine
