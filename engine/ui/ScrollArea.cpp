/*
 * Scrolls a content rectangle behind a viewport by changing the content's anchoredPosition.
 * Dragging places the content directly from the pointer, while LateUpdate handles the spring back,
 * the glide and the change notification. Both measure view and content in the units of the
 * content's parent, through CurrentBounds, and ask OverflowOffset how far the content has left the
 * view uncovered. The speed estimated during a drag is what drives the glide once the drag is
 * over.
 */
#include "engine/ui/ScrollArea.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// How far content dragged `overStretch` past an end actually goes: less and less the further
// it is pulled, never more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
    // The sign of the pull is kept. A pull of 100 in a view of 1000 gives about 52.
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that settles in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or crossed the target, so it lands there and stops instead of
    // swinging past.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

// The content's anchoredPosition is expressed in these units, so pointers and bounds are converted
// to them before being compared with it.
UiSpace ParentSpace(const RectTransform& rt) {
    const RectTransform* parent = rt.parentRect();
    return parent ? parent->space() : UiSpace{};
}

} // namespace

RectTransform* ScrollArea::viewport() const {
    if (RectTransform* v = viewportRect.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollArea::viewport(RectTransform* value) {
    viewportRect = value;
    if (value) value->clipsChildren = true;
}

unsigned ScrollArea::pointerEvents() const {
    return InitializePotentialDrag | Drag;
}

void ScrollArea::OnEnable() {
    if (RectTransform* v = viewport()) v->clipsChildren = true;
    // Makes the next LateUpdate that gets past its early return report the position, even if
    // nothing moved.
    hasPrevious = false;
}

void ScrollArea::OnDisable() {
    // Drag events that still arrive after this are ignored, and no old glide resumes on enabling.
    isDragging = false;
    speed = glm::vec2(0.0f);
}

ScrollArea::Bounds ScrollArea::CurrentBounds() const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v) return {};
    UiSpace space = ParentSpace(*c);
    auto local = [&](const UiRect& screen) {
        glm::vec2 a = space.ToLocal(screen.min), b = space.ToLocal(screen.max);
        // A mirrored scale swaps the corners, so they are put back in order.
        return UiRect{glm::min(a, b), glm::max(a, b)};
    };
    Bounds b{local(v->screenRect()), local(c->screenRect())};
    // Content smaller than the view counts as the view's size, placed by the content's pivot,
    // so a short list rests where its pivot says instead of anywhere inside the view.
    glm::vec2 excess = b.view.size() - b.content.size();
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] <= 0.0f) continue;
        float pivot = c->pivot()[axis];
        // With a view of 500, content of 300 and pivot 1, the minimum drops by 200 and the maximum
        // stays, so the content rests against the top or right end.
        b.content.min[axis] -= excess[axis] * pivot;
        b.content.max[axis] += excess[axis] * (1.0f - pivot);
    }
    return b;
}

// Returns the correction that makes the content cover the view again after `move`, or zero on an
// axis that is switched off or already covered. With a view from 0 to 100 and content from -200 to
// 300, a move of 250 puts the minimum at 50, so the correction is -50.
glm::vec2 ScrollArea::OverflowOffset(const Bounds& b, glm::vec2 move) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        // CurrentBounds has widened small content to the view's size, so at most one end can leave
        // a gap.
        float lo = b.content.min[axis] + move[axis], hi = b.content.max[axis] + move[axis];
        if (lo > b.view.min[axis])
            offset[axis] = b.view.min[axis] - lo;
        else if (hi < b.view.max[axis])
            offset[axis] = b.view.max[axis] - hi;
    }
    return offset;
}

glm::vec2 ScrollArea::LocalCursor(glm::vec2 screen) const {
    RectTransform* c = content();
    return c ? ParentSpace(*c).ToLocal(screen) : screen;
}

void ScrollArea::MoveContent(glm::vec2 position) {
    RectTransform* c = content();
    if (!c) return;
    glm::vec2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    // Skips the transform write when nothing changes.
    if (position != now) c->anchoredPosition(position);
}

void ScrollArea::OnBeginDrag(const PointerEventData& e) {
    if (!content()) return;
    isDragging = true;
    // From where the finger went down, so the content stays under it.
    pointerStart = LocalCursor(e.pressPosition);
    contentStart = content()->anchoredPosition();
}

void ScrollArea::OnDrag(const PointerEventData& e) {
    RectTransform* c = content();
    if (!isDragging || !c) return;
    // Measured from the start of the drag rather than added up per event, so limits applied to
    // earlier events do not build up into drift.
    glm::vec2 position = contentStart + (LocalCursor(e.position) - pointerStart);
    Bounds b = CurrentBounds();
    // The bounds describe the content where it is now, so the move passed in is relative to its
    // present position.
    glm::vec2 offset = OverflowOffset(b, position - c->anchoredPosition());
    position += offset;
    // The position is now exactly at the end. Elastic movement gives back a damped part of the
    // excess: in a view of 1000, an offset of -100 leaves the content about 52 past the end.
    if (movementType == MovementType::Elastic)
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], b.view.size()[axis]);
    MoveContent(position);
}

void ScrollArea::LateUpdate() {
    RectTransform* c = content();
    float dt = Time::unscaledDeltaTime();
    // The drag speed below divides by dt, so a frame without elapsed time is skipped, including
    // its notification.
    if (!c || dt <= 0.0f) return;
    Bounds b = CurrentBounds();
    glm::vec2 offset = OverflowOffset(b, glm::vec2(0.0f));
    if (!isDragging && (offset != glm::vec2(0.0f) || speed != glm::vec2(0.0f))) {
        glm::vec2 now = c->anchoredPosition();
        glm::vec2 position = now;
        for (int axis = 0; axis < 2; ++axis) {
            // An axis past its end springs back even without inertia, starting from its current
            // speed so that a glide runs smoothly into the spring.
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float v = speed[axis];
                position[axis] = SmoothDamp(now[axis], now[axis] + offset[axis], v, elasticity, dt);
                speed[axis] = std::abs(v) < 1.0f ? 0.0f : v;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate. With a rate
                // of 0.25, a speed of 1000 falls to 500 after half a second.
                speed[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(speed[axis]) < 1.0f) speed[axis] = 0.0f;
                position[axis] += speed[axis] * dt;
            } else {
                speed[axis] = 0.0f;
            }
        }
        // Stops a glide at the end. The bounds predate this frame's step, so the step is passed as
        // the move.
        if (movementType == MovementType::Clamped) position += OverflowOffset(b, position - now);
        MoveContent(position);
    }
    if (isDragging && inertia) {
        glm::vec2 dragged = (c->anchoredPosition() - previousPosition) / dt;
        // Smooths the measured speed over several frames: at dt 0.02 it closes a fifth of the gap,
        // and the cap at 1 prevents overshooting on long frames.
        speed += (dragged - speed) * std::min(1.0f, dt * 10.0f);
    }
    if (!horizontal) speed.x = 0.0f;
    if (!vertical) speed.y = 0.0f;

    // Measured again because the content may have moved above.
    Bounds after = CurrentBounds();
    glm::vec2 position = c->anchoredPosition();
    bool changed = !hasPrevious || position != previousPosition || !(after.view == previousBounds.view) ||
                   !(after.content == previousBounds.content);
    previousPosition = position;
    previousBounds = after;
    hasPrevious = true;
    // The previous state is stored before this call, so a listener that moves the content causes
    // another notification on the next update.
    if (changed) onValueChanged.Invoke(normalizedPosition());
}

glm::vec2 ScrollArea::normalizedPosition() const {
    Bounds b = CurrentBounds();
    glm::vec2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // The part of the content that does not fit is the scroll range. Content from -200 to 300
        // in a view from 0 to 100 hides 400, and 200 of it lies before the view, giving 0.5.
        // Overstretched content gives values outside 0 to 1.
        float hidden = b.content.size()[axis] - b.view.size()[axis];
        if (hidden <= 0.0f)
            result[axis] = b.view.min[axis] > b.content.min[axis] ? 1.0f : 0.0f;
        else
            result[axis] = (b.view.min[axis] - b.content.min[axis]) / hidden;
    }
    return result;
}

void ScrollArea::normalizedPosition(glm::vec2 value) {
    horizontalNormalizedPosition(value.x);
    verticalNormalizedPosition(value.y);
}

void ScrollArea::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content();
    if (!c) return;
    Bounds b = CurrentBounds();
    float hidden = b.content.size()[axis] - b.view.size()[axis];
    // Inverts the getter: in that same layout a value of 1 gives a move of -200, which brings the
    // content's maximum to the view's 100. The value is not clamped here.
    float move = (b.view.min[axis] - value * hidden) - b.content.min[axis];
    if (std::abs(move) > 0.001f) {
        glm::vec2 p = c->anchoredPosition();
        p[axis] += move;
        c->anchoredPosition(p);
    }
    // Ends any glide on this axis, which would otherwise carry the content away from the position
    // just set.
    speed[axis] = 0.0f;
}

} // namespace engine
