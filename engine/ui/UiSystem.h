#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Dropdown;
class GameObject;
class InputField;
class LayoutGroup;
class PointerHandler;
class ScrollView;

/// The interface's frame work: routes the pointer to the interface right after the
/// frame's input is applied (WorldSystem::beginFrame, before the physics steps), so a
/// press moves a leg in the frame it arrives; lays out every LayoutGroup at the end of
/// the frame (endOfFrame), which also handles the pointer if beginFrame did not.
///
/// Hit test: the topmost raycast target under the pointer, in draw order — canvases by
/// sort order (equal orders by creation), and within a canvas parents before children
/// and earlier siblings before later ones; the last drawn wins. Only active objects
/// and enabled graphics count; an opacity group with blocksRaycasts off hides its
/// subtree from the pointer. The receiver is the nearest object, from the hit upwards,
/// with an active PointerHandler; it gets enter/leave, down, drag, up and click
/// (down and up over the same receiver).
///
/// Scroll views: before a canvas is laid out each ScrollView under it shows the rows of its
/// window; the wheel goes to the nearest active view above what the pointer hits; a press
/// on a view's row that moves more than ScrollView::DRAG_START up or down is released
/// without a click and becomes the view's drag.
class UiSystem : public WorldSystem {
public:
    /// A system for `world` with headless font metrics; prefer UiSystem::of.
    explicit UiSystem(World& world);
    /// Holds no objects: nothing to release.
    ~UiSystem() override;

    /// The world's interface system, registered on first use.
    static UiSystem& of(World& world);

    /// Lays out, then handles this frame's pointer input.
    void beginFrame() override;
    void endOfFrame() override;
    /// Forgets the object: hover, press, focus, open list, canvas.
    void objectDestroyed(GameObject& o) override;

    /// Active, enabled canvases in draw order (first drawn first).
    std::vector<Canvas*> canvasesInDrawOrder() const;
    /// Applies every enabled ScrollView's window, then lays out every enabled LayoutGroup
    /// under an active canvas, parents first.
    void layoutAll();
    /// Handles the pointer of this frame (the part of endOfFrame after layoutAll); at most
    /// once per frame, so a frame driver may call it earlier in the frame (before the
    /// physics steps) and endOfFrame then leaves it.
    void processPointer();

    /// The object of the topmost raycast target under `pointer` (reference pixels, y
    /// down), or nullptr.
    GameObject* raycast(Vec2 pointer) const;
    /// The object that would receive the pointer at `pointer`, or nullptr.
    GameObject* receiverAt(Vec2 pointer) const;
    /// `pointer` in the space of the canvas above `o` (the 1920×1080 reference, y up, without one).
    Vec2 canvasPointFor(const GameObject& o, Vec2 pointer) const;

    /// The centre of `o`'s rect in pointer space (reference pixels, y down).
    Vec2 pointerCenterOf(const GameObject& o) const;
    /// Why a press at the centre of `o` would not reach it: empty when it would reach
    /// its receiver (o or the nearest ancestor with a handler); else names what takes
    /// the press instead ("Canvas/Tips Window", "nothing"), or that `o` is hidden or locked.
    std::string pressBlocker(const GameObject& o) const;
    /// The receiver for a hit on `o`: `o` or its nearest ancestor with an active handler.
    static GameObject* receiverOf(GameObject* o) { return receiverFrom(o); }

    /// Clicks the Button on `o` as a pointer would (interactable and active only);
    /// returns whether its listeners ran.
    bool clickButton(GameObject* o);
    /// Puts the pointer over `o` (its receiver: `o` or the nearest ancestor with a
    /// handler), sending leave and enter; nullptr: over nothing. It holds until the real
    /// pointer moves or its button goes down or up.
    void hover(GameObject* o);
    /// The receiver the pointer is over, or nullptr.
    GameObject* hovered() const { return hovered_; }
    /// The receiver a held press started on, or nullptr.
    GameObject* pressed() const { return pressed_; }

    /// The focused input field, or nullptr.
    InputField* focusedField() const { return focused_; }
    /// Typed text (UTF-8) for the focused field; false when none took any.
    bool typeText(std::string_view utf8);
    /// The drop-down whose list is open, or nullptr.
    Dropdown* expandedDropdown() const { return expanded_; }

    /// Metrics every label measures with; headless fixed advances until a renderer sets its own.
    const FontMetrics& fontMetrics() const { return *metrics_; }
    /// Replaces them; null restores the headless ones.
    void setFontMetrics(std::shared_ptr<const FontMetrics> metrics);

    /// A canvas became active and enabled (called by Canvas).
    void addCanvas(Canvas* c);
    /// It stopped being so.
    void removeCanvas(Canvas* c);
    /// A list opened (called by Dropdown): any other closes, a held press is released.
    void dropdownOpened(Dropdown* d);
    /// It closed.
    void dropdownClosed(Dropdown* d);
    /// A field took the focus (called by InputField): the previous one ends its edit.
    void fieldFocused(InputField* f);
    /// It gave the focus up.
    void fieldUnfocused(InputField* f);

private:
    GameObject* hitIn(GameObject& o, const UiRect& parentRect, Vec2 canvasPoint, bool canvasRoot) const;
    struct CanvasGroups;
    void collectGroups(GameObject& o, bool canvasRoot, CanvasGroups& out) const;
    static ScrollView* scrollViewAbove(GameObject* o);
    void dragToScrollView(Vec2 pointer);
    static GameObject* receiverFrom(GameObject* o);
    void setHovered(GameObject* o);
    void releasePress(Vec2 pointer);
    void handleOpenList(Vec2 pointer, bool down, bool up);

    World* world_;
    std::shared_ptr<const FontMetrics> metrics_;
    std::vector<Canvas*> canvases_;  ///< enabled canvases on active objects, registration order
    /// A canvas's enabled layout groups in layout order (parents first) and its enabled
    /// scroll views, found at the world's hierarchy and activation versions given.
    struct CanvasGroups {
        uint64_t hierarchy = UINT64_MAX;
        uint64_t activation = UINT64_MAX;
        std::vector<LayoutGroup*> groups;
        std::vector<ScrollView*> views;
    };
    std::unordered_map<const Canvas*, CanvasGroups> groupsByCanvas_;
    GameObject* hovered_ = nullptr;
    GameObject* pressed_ = nullptr;
    InputField* focused_ = nullptr;
    Dropdown* expanded_ = nullptr;
    int listPressRow_ = -1;  ///< option row a press on the open list started on
    bool hoverHeld_ = false;  ///< hover() set hovered_; the pointer has not acted since
    bool pointerSeen_ = false;
    uint64_t processedFrame_ = UINT64_MAX;  ///< frameCount() of the last processPointer
    Vec2 lastPointer_{0.0f};
    Vec2 pressPointer_{0.0f};  ///< where the held press went down, pointer space
};

}  // namespace engine
