#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectLayout;

/// A horizontal slider, minimum on the left. The value always lies between the two
/// ends (either may be the larger) and is a whole number when wholeNumbers is set.
/// Pressing or dragging on the slider's rect sets the value from the pointer's x.
class Slider : public ComponentOf<Slider>, public PointerHandler {
public:
    /// The slider's own lock.
    bool interactable = true;
    /// The fill bar: its anchorMax.x follows normalizedValue; may be null.
    RectLayout* fillRect = nullptr;
    /// The handle: both its x anchors follow normalizedValue; may be null.
    RectLayout* handleRect = nullptr;
    /// Run with the new value whenever the value changes (setters, range, pointer).
    UiEvent<float> onValueChanged;

    /// The end at the left.
    float minValue() const { return min_; }
    /// The end at the right.
    float maxValue() const { return max_; }
    /// Values are whole numbers.
    bool wholeNumbers() const { return wholeNumbers_; }
    /// The current value, within the ends.
    float value() const { return value_; }
    /// Sets both ends and re-clamps the value (listeners run if it changes).
    void setRange(float minValue, float maxValue);
    /// Switches rounding to whole numbers (nearest, halves away from zero) and re-clamps.
    void setWholeNumbers(bool whole);
    /// Sets the value clamped to the range (and rounded); listeners run only on a change.
    /// NaN is ignored.
    void setValue(float v);
    /// The same without running the listeners.
    void setValueWithoutNotify(float v);
    /// Position of the value between the ends in [0, 1] (0 at minValue); 0 when the ends meet.
    float normalizedValue() const;
    /// Sets the value at fraction `t` (clamped to [0, 1]) from minValue to maxValue.
    void setNormalizedValue(float t);
    /// interactable, active and enabled, and no opacity group above forbids interaction.
    bool isInteractable() const;

    /// Sets the value from the pointer's x over the slider's rect, when interactable.
    void onPointerDown(Vec2 canvasPoint) override;
    /// The same while dragging.
    void onPointerDrag(Vec2 canvasPoint) override;
    /// Follows the fill, handle and bound listeners into a copied tree.
    void remapReferences(const CloneMap& map) override;

private:
    float constrain(float v) const;
    void setFromPointer(Vec2 canvasPoint);
    void showValue();
    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;  ///< always constrain(value_) == value_
    bool wholeNumbers_ = false;
};

}  // namespace engine
