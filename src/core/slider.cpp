/*
 * Turns pointer positions or direct calls into a value within the slider's limits. Presses and
 * drags take the same path: the position becomes a fraction of the rectangle, then a value, which
 * SetValue constrains, stores, shows through the handle and announces.
 */
#include "core/slider.h"

#include "core/rect_layout.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Core {

// The copy gets no handle and none of the listeners, and value_ is copied directly, so nothing is
// announced.
std::unique_ptr<Attachment> Slider::Clone() const {
    auto copy = std::make_unique<Slider>();
    copy->minValue = minValue;
    copy->maxValue = maxValue;
    copy->wholeNumbers = wholeNumbers;
    copy->interactable = interactable;
    copy->direction = direction;
    copy->value_ = value_;
    return copy;
}

float Slider::Constrained(float value) const {
    // The limits are ordered first because std::clamp needs low <= high, and minValue may be the
    // larger.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    value = std::clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    const float constrained = Constrained(value);
    // Comparing after the constraint keeps a drag quiet while it rounds to the same whole number.
    if (constrained == value_) {
        return;
    }
    value_ = constrained;
    PlaceHandle();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrained(value);
    PlaceHandle();
}

void Slider::PlaceHandle() {
    RectLayout* layout = handleRect ? handleRect->Find<RectLayout>() : nullptr;
    if (!layout) {
        return;
    }
    const float place = NormalizedValue();
    if (direction == SliderDirection::LeftToRight) {
        layout->anchorMin.x = layout->anchorMax.x = layout->pivot.x = place;
    } else {
        layout->anchorMin.y = layout->anchorMax.y = layout->pivot.y = place;
    }
    Relayout(*handleRect);
}

float Slider::NormalizedValue() const {
    // Equal limits would divide by zero, so they give 0. Reversed limits work: from 10 to 0, a
    // value of 7.5 gives -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetFromPointer(const PointerEventData& event) {
    if (!interactable || event.button != PointerButton::Primary) {
        return;
    }
    const Rect& rect = GetNode().rect;
    const float fraction =
        direction == SliderDirection::LeftToRight
            ? (rect.width > 0.0f ? (event.position.x - rect.x) / rect.width : 0.0f)
            : (rect.height > 0.0f ? (event.position.y - rect.y) / rect.height : 0.0f);
    // With x = 100 and width 200, a pointer at 150 gives 0.25, which is 2.5 in a range of 0 to 10.
    // The clamp holds the value at the end when a drag leaves the rectangle.
    SetValue(minValue + std::clamp(fraction, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& event) {
    SetFromPointer(event);
}

void Slider::OnDrag(const PointerEventData& event) {
    SetFromPointer(event);
}

} // namespace Tessel::Core
