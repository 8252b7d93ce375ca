/*
 * Keeps a number within a range and turns finger positions into it. Presses and drags pass through
 * FollowPointer to normalizedValue, and every write ends in Set, which stores the number, moves
 * the anchors and only then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::minValue(float value) {
    minimum = value;
    // Raising the minimum to 2 while the value is 0 moves the value to 2 and tells the listeners.
    Set(current, true);
}

void Slider::maxValue(float value) {
    maximum = value;
    Set(current, true);
}

void Slider::wholeNumbers(bool value) {
    whole = value;
    Set(current, true);
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero.
    return maximum == minimum ? 0.0f : (current - minimum) / (maximum - minimum);
}

void Slider::normalizedValue(float v) {
    value(minimum + (maximum - minimum) * v);
}

void Slider::Set(float v, bool notify) {
    // The ends may be given in reverse, but std::clamp needs them ordered.
    float lo = std::min(minimum, maximum), hi = std::max(minimum, maximum);
    v = std::clamp(v, lo, hi);
    if (whole) v = std::round(v);
    bool changed = v != current;
    current = v;
    // Runs even for an equal value, because the range may have changed: 5 in 0..10 sits at 0.5, in
    // 0..20 at 0.25.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(current);
}

unsigned Slider::pointerEvents() const {
    return Selectable::pointerEvents() | InitializePotentialDrag | Drag;
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e.position);
}

void Slider::FollowPointer(glm::vec2 screen) {
    // Along the area the fill or the handle moves in (their parent), else the slider itself.
    RectTransform* track = nullptr;
    // Anchors are fractions of the parent's rectangle, so measuring there puts the handle under
    // the finger.
    if (RectTransform* r = fillRect ? fillRect.get() : handleRect.get()) track = r->parentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    UiRect area = track->screenRect();
    // The floor avoids dividing by zero on a track without width or height.
    glm::vec2 t = (screen - area.min) / glm::max(area.size(), glm::vec2(1e-6f));
    float along = 0.0f;
    switch (direction) {
    case Direction::LeftToRight:
        along = t.x;
        break;
    case Direction::RightToLeft:
        along = 1.0f - t.x;
        break;
    case Direction::BottomToTop:
        along = t.y;
        break;
    case Direction::TopToBottom:
        along = 1.0f - t.y;
        break;
    }
    normalizedValue(std::clamp(along, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // Reversed fills grow from the far end: n = 0.3 spans 0.7 to 1.
        lo[axis] = reversed ? 1.0f - n : 0.0f;
        hi[axis] = reversed ? 1.0f : n;
        fill->anchorMin(lo);
        fill->anchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->anchorMin(lo);
        handle->anchorMax(hi);
    }
}

} // namespace engine
