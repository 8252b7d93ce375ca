#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider's
// rectangle. The fill rectangle (optional) stretches from the start to the value, the handle
// rectangle (optional) sits at the value. onValueChanged tells the new value after each
// change (not for equal writes). Out-of-range writes are clamped; with wholeNumbers the value
// is rounded.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue() const { return minimum; }
    void minValue(float value);
    float maxValue() const { return maximum; }
    void maxValue(float value);
    bool wholeNumbers() const { return whole; }
    void wholeNumbers(bool value);
    float value() const { return current; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void normalizedValue(float v);

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    Event<float> onValueChanged;

    unsigned pointerEvents() const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnInitializePotentialDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void FollowPointer(glm::vec2 screen);
    void UpdateVisuals();
    float minimum = 0.0f, maximum = 1.0f, current = 0.0f;
    bool whole = false;
};

} // namespace engine
