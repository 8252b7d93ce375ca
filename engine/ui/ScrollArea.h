#pragma once
// A viewport onto a larger content rectangle that a finger drags. After release the content
// glides on at the release velocity and slows by decelerationRate (the part of the velocity
// left after one second); dragged past an end it stretches with resistance and springs back
// in about `elasticity` seconds (movementType Elastic), stops at the ends (Clamped), or goes
// anywhere (Unrestricted). The scroll area's object needs a graphic that takes pointers (an
// image, even a transparent one) for fingers to catch it; its viewport clips the content.
//
//   auto* scroll = listObject->AddComponent<ScrollArea>();
//   scroll->viewport(viewportRect);   // clips; defaults to the scroll area's own rectangle
//   scroll->content(contentRect);     // a child of the viewport, usually anchored at the top
//   scroll->horizontal = false;
//   scroll->onValueChanged.Add(this, &Cards::OnScroll);   // normalised position (x, y)
// normalizedPosition: 0 shows the start (left / bottom) of the content, 1 its end (right / top).
// Gliding and springing back run in LateUpdate on real time, so a paused game still scrolls.
#include <glm/vec2.hpp>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

class ScrollArea : public PointerHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    RectTransform* content() const { return contentRect.get(); }
    void content(RectTransform* value) { contentRect = value; }
    RectTransform* viewport() const;
    void viewport(RectTransform* value);

    // Content units per second.
    glm::vec2 velocity() const { return speed; }
    void velocity(glm::vec2 value) { speed = value; }
    glm::vec2 normalizedPosition() const;
    void normalizedPosition(glm::vec2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void horizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void verticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }
    void StopMovement() { speed = glm::vec2(0.0f); }
    bool dragging() const { return isDragging; }

    // The normalised position after each change of position or size.
    Event<glm::vec2> onValueChanged;

    unsigned pointerEvents() const override;
    void OnInitializePotentialDrag(const PointerEventData&) override { StopMovement(); }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData&) override { isDragging = false; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // The content's and the viewport's bounds, in the content's parent units.
    struct Bounds {
        UiRect view, content;
    };
    Bounds CurrentBounds() const;
    // How far the content must move so it covers the view (0 when it does).
    glm::vec2 OverflowOffset(const Bounds& b, glm::vec2 move) const;
    glm::vec2 LocalCursor(glm::vec2 screen) const;
    void MoveContent(glm::vec2 anchoredPosition);
    void SetNormalizedAxis(int axis, float value);

    Ref<RectTransform> contentRect;
    Ref<RectTransform> viewportRect;
    glm::vec2 speed{0.0f};
    bool isDragging = false;
    glm::vec2 pointerStart{0.0f};
    glm::vec2 contentStart{0.0f};
    glm::vec2 previousPosition{0.0f};
    Bounds previousBounds;
    bool hasPrevious = false;
};

} // namespace engine
