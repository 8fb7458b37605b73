/*
 * Holds a number within a range and mirrors it in the anchors of a fill and a handle. Pointer
 * input becomes a fraction of the slider's width, then a value, and passes through the same
 * constrain step as values set from code. Changes to the range or to whole-number mode set the
 * current value again, so it stays valid and listeners hear of it if it moved.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"

namespace engine {

float Slider::constrain(float v) const {
    // The range may run backwards; std::clamp needs its bounds in order.
    float lo = std::min(min_, max_);
    float hi = std::max(min_, max_);
    if (wholeNumbers_) {
        v = std::round(v);
        // Rounding may step past an end that is not whole itself.
        if (v < lo) v = std::ceil(lo);
        // In a range of 0.5 to 3.7, 3.7 rounds to 4 and comes back to 3, while 0.5 or less ends at
        // 1.
        if (v > hi) v = std::floor(hi);
    }
    return std::clamp(v, lo, hi);
}

void Slider::setValueWithoutNotify(float v) {
    if (std::isnan(v)) return;
    value_ = constrain(v);
    showValue();
}

void Slider::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    // The value is stored and shown before listeners run, and one that constrains to the old value
    // raises no event.
    if (value_ != before) onValueChanged.invoke(value_);
}

void Slider::setRange(float minValue, float maxValue) {
    min_ = minValue;
    max_ = maxValue;
    setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    setValue(value_);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    // Works for a backwards range too: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float t) { setValue(lerpf(min_, max_, clamp01(t))); }

bool Slider::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

void Slider::setFromPointer(Vec2 canvasPoint) {
    if (!isInteractable()) return;
    UiRect r = RectLayout::rectOf(gameObject());
    // Written as a negation so that a NaN width is turned away along with zero and negative ones.
    if (!(r.width > 0.0f)) return;
    setNormalizedValue((canvasPoint.x - r.x) / r.width);
}

void Slider::onPointerDown(Vec2 canvasPoint) { setFromPointer(canvasPoint); }

void Slider::onPointerDrag(Vec2 canvasPoint) { setFromPointer(canvasPoint); }

void Slider::showValue() {
    float t = normalizedValue();
    if (fillRect) fillRect->anchorMax.x = t;
    // Moving both anchors together keeps the handle's width, while the fill moves only its right
    // anchor and so stretches.
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::remapReferences(const CloneMap& map) {
    map.remap(fillRect);
    map.remap(handleRect);
    onValueChanged.remapReferences(map);
}

}  // namespace engine
