/*
 * Runs the press tween of a touch target: a press scales towards targetScale, a lift or exit
 * scales back to the size captured in Awake, and each new tween first kills the one before it.
 */
#include "gameplay/InteractionEffect.h"

#include "engine/Transform.h"
#include "engine/tween/Tweens.h"

unsigned InteractionEffect::pointerEvents() const {
    return engine::PointerDown | engine::PointerUp | engine::PointerExit;
}

void InteractionEffect::Awake() {
    originScale = transform().localScale();
}

void InteractionEffect::OnEnable() {
    transform().localScale(originScale);
    currentTween.Kill();
    doingEffect = false;
}

void InteractionEffect::DoEffect() {
    if (effectType != Type::Scale) return;
    currentTween.Kill();
    currentTween = engine::Tweens::Scale(transform(), targetScale, duration);
    doingEffect = true;
}

void InteractionEffect::ResetEffect() {
    // A lift and an exit can both follow one press, so the second finds the flag cleared.
    if (!doingEffect) return;
    doingEffect = false;
    currentTween.Kill();
    currentTween = engine::Tweens::Scale(transform(), originScale, duration);
}
