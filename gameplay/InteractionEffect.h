#pragma once
// A press effect for touch targets: with type Scale, pressing tweens the object to targetScale
// over `duration` and lifting (or leaving) tweens it back to the scale it had at creation.
#include <glm/vec3.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandler.h"

class InteractionEffect : public engine::PointerHandler {
public:
    enum class Type : int32_t { None = 0, Scale = 1 };

    Type effectType = Type::Scale;
    glm::vec3 targetScale{0.9f};
    float duration = 0.1f;
    glm::vec3 originScale{1.0f};
    engine::Tween currentTween;
    bool doingEffect = false;

    void DoEffect();
    void ResetEffect();

    unsigned pointerEvents() const override;
    void OnPointerDown(const engine::PointerEventData&) override { DoEffect(); }
    void OnPointerUp(const engine::PointerEventData&) override { ResetEffect(); }
    void OnPointerExit(const engine::PointerEventData&) override { ResetEffect(); }

    void Awake() override;
    void OnEnable() override;
};
