#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class GameObject;
class LayoutGroup;

/// A window over the rows of a vertical LayoutGroup (`content`): only the whole rows that
/// fit inside the content's rect are shown, the others are deactivated, and the window
/// moves a row at a time. Nothing is clipped, so a row is either shown whole or not at all.
///
/// The content's children are the rows, in order. They stay its children whether shown or
/// not, and the view owns their activation: a row to be hidden for good must leave the
/// content. The UiSystem applies the window before it lays the canvas out, so rows added
/// or removed between frames never show outside it.
///
/// It scrolls by the wheel over it or over a row (the UiSystem sends the wheel to the
/// nearest view above what the pointer hits), by a drag that starts on it or on a row (a
/// press on a row that moves more than DRAG_START along the column becomes the view's drag
/// and clicks nothing), and with the FocusNavigator, which brings the next row into view
/// when the focus leaves an edge row towards a hidden one.
class ScrollView : public ComponentOf<ScrollView>, public PointerHandler {
public:
    /// Canvas pixels a press on a row must move up or down before it becomes a drag.
    static constexpr float DRAG_START = 12.0f;

    /// The stacked rows (scene); its object's rect is the window. Null: the view does nothing.
    LayoutGroup* content = nullptr;
    /// A control that says more rows lie before the window (scene; may be null), shown
    /// exactly while the window can move back. What pressing it does is the owner's
    /// (usually scrollBy(-1)).
    GameObject* backControl = nullptr;
    /// The same for the rows after the window (usually scrollBy(1)).
    GameObject* forwardControl = nullptr;

    /// Rows: the content's children that are not being destroyed.
    int rowCount() const;
    /// The `index`th row, or nullptr.
    GameObject* row(int index) const;
    /// Index of the row that is `o` or holds it, or -1.
    int rowOf(const GameObject& o) const;
    /// Whole rows that fit inside the window with the content's padding and spacing; at least 1.
    int visibleCount() const;
    /// Index of the first row shown.
    int firstShown() const { return first_; }
    /// Row `index` is inside the window.
    bool isShown(int index) const { return index >= first_ && index < first_ + visibleCount(); }
    /// Moves the window `rows` rows on (negative: back), within the rows; shows the result
    /// at once (rows activated and laid out). Returns whether the window moved.
    bool scrollBy(int rows);
    /// Moves the window so that row `first` comes first, as far as the rows allow.
    bool scrollTo(int first);
    /// Moves the window the least that shows row `index`.
    void reveal(int index);
    /// Wheel turned by `notches` (positive away from the player: earlier rows come into
    /// view); one notch is one row, fractions of a notch add up.
    void wheel(float notches);
    /// Keeps the window within the rows and shows exactly its rows and the controls that
    /// apply; returns whether anything was shown or hidden.
    bool apply();

    /// A drag on the view's own rect begins.
    void onPointerDown(Vec2 canvasPoint) override;
    /// The rows follow the pointer, a row per row pitch moved.
    void onPointerDrag(Vec2 canvasPoint) override;
    /// The drag ends.
    void onPointerUp(Vec2 canvasPoint) override;
    /// Follows the content into a copied tree.
    void remapReferences(const CloneMap& map) override;

private:
    float rowPitch() const;
    bool moveTo(int first);

    int first_ = 0;           ///< within [0, max(0, rowCount() - visibleCount())] after apply()
    float wheelRest_ = 0.0f;  ///< part of a notch not yet turned into a row; |wheelRest_| < 1
    bool dragging_ = false;
    float dragFromY_ = 0.0f;  ///< canvas y where the drag began
    int dragFromFirst_ = 0;   ///< first_ when it began
};

}  // namespace engine
