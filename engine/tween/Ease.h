#pragma once
// Easing curves for tweens: each maps the time fraction 0..1 to a value fraction that starts
// at 0 and ends at 1 (back and elastic curves overshoot in between).
//
//   float v = engine::EaseValue(engine::Ease::OutBounce, 0.5f);
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve at time fraction t (clamped to 0..1).
float EaseValue(Ease ease, float t);

} // namespace engine
