/*
 * Lays out the active canvases and routes the pointer to the interface. Both frame hooks refresh
 * the layout before the pointer is handled, and whichever comes first in a frame consumes the
 * input. A hit is searched from the last drawn canvas back to the first, then climbs to the
 * nearest object with an active handler, which becomes the hovered and, on a press, the pressed
 * object. While a drop-down list is open it takes the pointer instead. The state is held as raw
 * pointers, so objectDestroyed has to drop them when an object goes.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HeadlessFontMetrics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {

/// Runs `f` on each handler of `o` (a snapshot: handlers may add components);
/// `activeOnly` skips handlers that are not active and enabled.
template <class F>
void dispatch(GameObject& o, bool activeOnly, F&& f) {
    std::vector<Component*> comps;
    for (auto& c : o.components()) comps.push_back(c.get());
    // Activity is tested right before each call, so with activeOnly a handler can disable a later
    // one on the same object and that one is skipped.
    for (Component* c : comps)
        if (auto* h = dynamic_cast<PointerHandler*>(c))
            if (!activeOnly || c->isActiveAndEnabled()) f(*h);
}

bool hasHandler(const GameObject& o) {
    for (auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    return false;
}

/// A group that lets the pointer through, or one faded to nothing: what the player
/// cannot see must not take the press meant for what lies beneath.
bool hiddenFromPointer(const GameObject& o) {
    for (CanvasGroup* g : o.getComponents<CanvasGroup>())
        if (g->enabled() && (!g->blocksRaycasts || g->alpha <= 0.0f)) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(&world), metrics_(std::make_shared<HeadlessFontMetrics>()) {}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::of(World& world) {
    if (UiSystem* s = world.system<UiSystem>()) return *s;
    return world.addSystem(std::make_unique<UiSystem>(world));
}

void UiSystem::setFontMetrics(std::shared_ptr<const FontMetrics> metrics) {
    metrics_ = metrics ? std::move(metrics) : std::make_shared<HeadlessFontMetrics>();
}

void UiSystem::addCanvas(Canvas* c) {
    // A canvas registered twice would be laid out and hit-tested twice.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
    // The cached groups go too, so a canvas that is added again starts with a fresh walk.
    groupsByCanvas_.erase(c);
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Ids break ties, so registration order has no influence: (sortOrder, id) pairs (1,4), (0,9),
    // (0,2) come out as (0,2), (0,9), (1,4).
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->id() < b->id();
    });
    return out;
}

void UiSystem::beginFrame() {
    layoutAll();
    processPointer();
}

void UiSystem::endOfFrame() {
    // Picks up changes made during the frame; processPointer returns at once if beginFrame has
    // already handled this frame.
    layoutAll();
    processPointer();
}

// Appends an object's groups before descending, which gives the parents-first layout order.
// canvasRoot exempts the starting object from the nested-canvas stop, which would otherwise end
// the walk immediately.
void UiSystem::collectGroups(GameObject& o, bool canvasRoot, CanvasGroups& out) const {
    if (!o.activeSelf() || o.destroyPending()) return;
    if (!canvasRoot)
        if (const Canvas* c = o.getComponent<Canvas>(); c && c->enabled()) return;  // laid out as its own canvas
    for (LayoutGroup* g : o.getComponents<LayoutGroup>())
        if (g->enabled()) out.groups.push_back(g);
    for (ScrollView* v : o.getComponents<ScrollView>())
        if (v->enabled()) out.views.push_back(v);
    for (GameObject* ch : o.children()) collectGroups(*ch, false, out);
}

void UiSystem::layoutAll() {
    // Which groups there are changes only with the hierarchy or activation: walk the
    // canvas's tree again only then.
    const uint64_t hierarchy = world_->hierarchyVersion();
    const uint64_t activation = world_->activationVersion();
    for (Canvas* c : canvasesInDrawOrder()) {
        // A canvas seen for the first time gets an entry with both versions at UINT64_MAX, which
        // differ from the world's and so trigger the first walk.
        CanvasGroups& cg = groupsByCanvas_[c];
        auto collect = [&] {
            cg.groups.clear();
            cg.views.clear();
            collectGroups(c->gameObject(), true, cg);
            // Read again rather than taken from the top of the function, because applying a view
            // may have changed them; older values would force a needless walk next time.
            cg.hierarchy = world_->hierarchyVersion();
            cg.activation = world_->activationVersion();
        };
        if (cg.hierarchy != hierarchy || cg.activation != activation) collect();
        // Windows first: the groups then stack only the rows that show.
        bool shownChanged = false;
        // The |= applies every view; a short-circuiting || would skip the rest after the first
        // change.
        for (ScrollView* v : cg.views) shownChanged |= v->apply();
        // The set of active rows has changed, so the lists are rebuilt before any group is laid
        // out.
        if (shownChanged) collect();
        for (LayoutGroup* g : cg.groups) g->layout();
    }
}

GameObject* UiSystem::hitIn(GameObject& o, const UiRect& parentRect, Vec2 p, bool canvasRoot) const {
    if (!o.activeSelf() || o.destroyPending()) return nullptr;
    UiRect r = parentRect;
    if (canvasRoot) {
        r = o.getComponent<Canvas>()->rect();
    } else {
        if (const Canvas* c = o.getComponent<Canvas>(); c && c->enabled()) return nullptr;  // hit-tested on its own
        // An object without a RectLayout passes its parent's rect on to its children.
        if (const RectLayout* rl = o.getComponent<RectLayout>()) r = rl->computeRect(parentRect);
    }
    // Returning before the children are visited hides the whole subtree, so only this object's own
    // groups need checking.
    if (hiddenFromPointer(o)) return nullptr;
    const auto& kids = o.children();
    // Later siblings are drawn on top and children over their parent, so the walk runs backwards
    // and tests this object last. Children are tried even when p is outside r, so one that sticks
    // out of its parent can still be hit.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (GameObject* hit = hitIn(**it, r, p, false)) return hit;
    if (!r.contains(p)) return nullptr;
    // A fully transparent graphic is no target (a cleared flash, a panel at zero alpha).
    for (Graphic* g : o.getComponents<Graphic>())
        if (g->enabled() && g->raycastTarget && g->color.a > 0.0f) return &o;
    return nullptr;
}

GameObject* UiSystem::raycast(Vec2 pointer) const {
    std::vector<Canvas*> order = canvasesInDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas* c = *it;
        if (GameObject* hit = hitIn(c->gameObject(), c->rect(), c->pointerToCanvas(pointer), true)) return hit;
    }
    return nullptr;
}

GameObject* UiSystem::receiverFrom(GameObject* o) {
    // An object whose handlers are all disabled is passed over, and its press goes to an ancestor.
    for (; o; o = o->parent())
        if (hasHandler(*o)) return o;
    return nullptr;
}

GameObject* UiSystem::receiverAt(Vec2 pointer) const { return receiverFrom(raycast(pointer)); }

ScrollView* UiSystem::scrollViewAbove(GameObject* o) {
    for (; o; o = o->parent())
        for (ScrollView* v : o->getComponents<ScrollView>())
            if (v->isActiveAndEnabled()) return v;
    return nullptr;
}

void UiSystem::dragToScrollView(Vec2 pointer) {
    ScrollView* view = scrollViewAbove(pressed_);
    // When the view itself is already the pressed object, ordinary drag events reach it and no
    // hand-over is needed.
    if (!view || &view->gameObject() == pressed_) return;
    const Vec2 from = canvasPointFor(view->gameObject(), pressPointer_);
    const Vec2 now = canvasPointFor(view->gameObject(), pointer);
    if (std::abs(now.y - from.y) <= ScrollView::DRAG_START) return;
    // The row lets go without a click; the view takes the gesture from where it began.
    releasePress(pointer);
    // Set after releasePress, which clears pressed_. The caller then sends the current point as a
    // drag, so the distance already moved is not lost.
    pressed_ = &view->gameObject();
    view->onPointerDown(from);
}

Vec2 UiSystem::canvasPointFor(const GameObject& o, Vec2 pointer) const {
    if (const Canvas* c = o.getComponentInParent<Canvas>()) return c->pointerToCanvas(pointer);
    // Without a canvas only y is flipped: at a reference height of 1080, pointer (100, 80) becomes
    // (100, 1000).
    return Vec2(pointer.x, Canvas::REFERENCE_HEIGHT - pointer.y);
}

void UiSystem::setHovered(GameObject* o) {
    if (o == hovered_) return;
    GameObject* old = hovered_;
    // Stored before any handler runs, so a handler that asks for the hovered object gets the new
    // one.
    hovered_ = o;
    // Leave goes to every handler, so a receiver hidden under the pointer still hears it.
    if (old) dispatch(*old, false, [](PointerHandler& h) { h.onPointerLeave(); });
    // A leave handler may have moved the hover or destroyed o, in which case hovered_ no longer
    // equals o and no enter is sent.
    if (o && hovered_ == o) dispatch(*o, true, [](PointerHandler& h) { h.onPointerEnter(); });
}

void UiSystem::releasePress(Vec2 pointer) {
    GameObject* target = pressed_;
    // Cleared before the handlers run, so one that triggers another release, such as by opening a
    // drop-down, does not cause a second up.
    pressed_ = nullptr;
    if (!target) return;
    Vec2 cp = canvasPointFor(*target, pointer);
    dispatch(*target, false, [cp](PointerHandler& h) { h.onPointerUp(cp); });
}

void UiSystem::handleOpenList(Vec2 pointer, bool down, bool up) {
    Dropdown* d = expanded_;
    setHovered(nullptr);  // the open list covers everything else
    if (!expanded_) return;
    int row = d->optionAt(canvasPointFor(d->gameObject(), pointer));
    d->hoveredOption_ = row;
    if (down) {
        listPressRow_ = row;
        if (row < 0) d->hide();  // a press beside the list only closes it
    } else if (up) {
        // A choice needs press and release on the same row: pressing row 2 and releasing on row 3
        // leaves the list open and the value alone. A release without a press on the list finds -1
        // and chooses nothing.
        int pressedRow = listPressRow_;
        listPressRow_ = -1;
        if (pressedRow >= 0 && pressedRow == row) {
            d->hide();
            d->setValue(row);
        }
    }
}

void UiSystem::processPointer() {
    uint64_t frame = world_->time().frameCount();
    if (frame == processedFrame_) return;
    processedFrame_ = frame;
    const Input& in = world_->input();
    Vec2 p = in.pointerPosition();
    bool down = in.pointerDown();
    bool up = in.pointerUp();
    // The first frame counts as a move, as there is no earlier position to compare with.
    bool moved = !pointerSeen_ || p != lastPointer_;
    pointerSeen_ = true;
    lastPointer_ = p;
    if (moved || down || up) hoverHeld_ = false;

    if (expanded_) {
        handleOpenList(p, down, up);
        return;
    }
    // Without any pointer there is nothing to hover, press or drag (a headless run).
    if (!in.pointerKnown()) return;
    // Done even when the pointer rests, since layout or activation may have changed what lies
    // under it.
    if (!hoverHeld_) setHovered(receiverAt(p));
    // The search starts from the raw hit, not from hovered_, so the wheel also works over graphics
    // without a handler.
    if (const float turned = in.wheel(); turned != 0.0f)
        if (ScrollView* v = scrollViewAbove(raycast(p))) {
            v->wheel(turned);
            // Other rows may lie under the pointer now.
            if (!hoverHeld_) setHovered(receiverAt(p));
        }

    if (down) {
        // A press still held from an earlier frame gets its up before a new one starts.
        releasePress(p);
        if (focused_ && hovered_ != &focused_->gameObject()) focused_->deactivate();
        // The press has already cleared hoverHeld_, so this is the receiver really under the
        // pointer and not one set by hover().
        pressed_ = hovered_;
        pressPointer_ = p;
        if (pressed_) {
            Vec2 cp = canvasPointFor(*pressed_, p);
            dispatch(*pressed_, true, [cp](PointerHandler& h) { h.onPointerDown(cp); });
        }
    } else if (in.pointerHeld() && pressed_) {
        // May hand the press to a scroll view, so pressed_ is read afresh below.
        dragToScrollView(p);
        Vec2 cp = canvasPointFor(*pressed_, p);
        dispatch(*pressed_, true, [cp](PointerHandler& h) { h.onPointerDrag(cp); });
    } else if (up && pressed_) {
        GameObject* target = pressed_;
        releasePress(p);
        // Releasing over another receiver gives an up but no click. If an up handler destroys the
        // target, objectDestroyed clears hovered_ and the click is dropped as well.
        if (hovered_ == target) dispatch(*target, true, [](PointerHandler& h) { h.onPointerClick(); });
    }
}

Vec2 UiSystem::pointerCenterOf(const GameObject& o) const {
    const Vec2 c = RectLayout::rectOf(o).center();
    if (const Canvas* canvas = o.getComponentInParent<Canvas>()) return canvas->canvasToPointer(c);
    return Vec2(c.x, Canvas::REFERENCE_HEIGHT - c.y);
}

std::string UiSystem::pressBlocker(const GameObject& o) const {
    if (!o.activeInHierarchy()) return o.path() + " is hidden";
    GameObject* self = const_cast<GameObject*>(&o);
    GameObject* want = receiverFrom(self);
    if (!want) return o.path() + " takes no pointer input";
    const Vec2 at = pointerCenterOf(o);
    GameObject* took = receiverAt(at);
    // Receivers are compared, not hits: a label without a handler covering the centre of its
    // button still climbs to that button and blocks nothing.
    if (took != want) {
        GameObject* hit = raycast(at);
        return "the press at (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ") went to " +
               (took ? took->path() : hit ? hit->path() + " (no handler)" : std::string("nothing"));
    }
    if (const Button* b = want->getComponent<Button>(); b && !b->isInteractable()) return want->path() + " is locked";
    return "";
}

bool UiSystem::clickButton(GameObject* o) {
    // No hit test is made, so a button covered by something else is clicked all the same.
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->click();
}

void UiSystem::hover(GameObject* o) {
    hoverHeld_ = true;
    pointerSeen_ = true;
    // Recording the present position keeps the next processPointer from seeing a move, which would
    // end the held hover at once.
    lastPointer_ = world_->input().pointerPosition();
    setHovered(receiverFrom(o));
}

bool UiSystem::typeText(std::string_view utf8) { return focused_ && focused_->insertText(utf8); }

void UiSystem::dropdownOpened(Dropdown* d) {
    if (expanded_ && expanded_ != d) expanded_->hide();
    // With a list open processPointer returns before its release branch, so the held press is
    // ended here.
    releasePress(lastPointer_);
    expanded_ = d;
    listPressRow_ = -1;
}

void UiSystem::dropdownClosed(Dropdown* d) {
    // A late close from a list that has been replaced must not clear the new one.
    if (expanded_ == d) expanded_ = nullptr;
}

void UiSystem::fieldFocused(InputField* f) {
    if (focused_ && focused_ != f) {
        InputField* old = focused_;
        // Cleared first, so a fieldUnfocused call from the old field finds nothing to undo while
        // it deactivates.
        focused_ = nullptr;
        old->deactivate();
    }
    focused_ = f;
}

void UiSystem::fieldUnfocused(InputField* f) {
    if (focused_ == f) focused_ = nullptr;
}

// Only drops pointers and sends no leave or up. The comparisons go through the stored components,
// so this must run while they still exist.
void UiSystem::objectDestroyed(GameObject& o) {
    if (hovered_ == &o) hovered_ = nullptr;
    if (pressed_ == &o) pressed_ = nullptr;
    if (focused_ && &focused_->gameObject() == &o) focused_ = nullptr;
    if (expanded_ && &expanded_->gameObject() == &o) expanded_ = nullptr;
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [&o](Canvas* c) { return &c->gameObject() == &o; }),
                    canvases_.end());
}

}  // namespace engine
