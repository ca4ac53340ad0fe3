// A slider: a value between a minimum and a maximum that the pointer sets by pressing or dragging
// along the element, from its left edge (the minimum) to its right edge, or from the bottom up.
#pragma once

#include "core/event.h"
#include "core/node.h"
#include "core/pointer_input.h"

namespace Tessel::Core {

enum class SliderDirection {
    LeftToRight, // the minimum at the left edge
    BottomToTop, // the minimum at the bottom edge
};

class Slider final : public Attachment, public PointerDownHandler, public DragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false; // values are rounded to whole numbers
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Event<float> onValueChanged; // the new value, after every change
    // An element that shows the value: it stands at the value's place along the slider, its
    // pivot there, whenever the value is set, told or not.
    Node* handleRect = nullptr;

    std::unique_ptr<Attachment> Clone() const override;

    float GetValue() const { return value_; }
    // Clamps (and rounds) the value; tells onValueChanged only when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // Where the value lies between the minimum (0) and the maximum (1).
    float NormalizedValue() const;

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

private:
    float Constrained(float value) const;
    void PlaceHandle();
    void SetFromPointer(const PointerEventData& event);

    float value_ = 0.0f;
};

} // namespace Tessel::Core
