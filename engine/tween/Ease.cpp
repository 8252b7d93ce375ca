/*
 * Turns a time fraction into a value fraction and keeps no state, so equal inputs give equal
 * results. EaseValue clamps the time first, then evaluates one formula. A family such as quad is
 * written as a single "in" curve; Out flips it and InOut joins two half-size copies, so changing
 * an "in" curve also changes the variants built from it.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float back = 1.70158f;
constexpr float backInOut = back * 1.525f;

// Four parabolas that meet at 1, the last three raised so that each dips less than the one before.
// At t = 0.5, between 1/d (0.364) and 2/d (0.727), the result is 7.5625 * (0.5 - 0.5455)^2 + 0.75,
// about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    auto arc = [](float x) { return n * x * x; };
    if (t < 1 / d) return arc(t);
    if (t < 2 / d) return arc(t - 1.5f / d) + 0.75f;
    if (t < 2.5f / d) return arc(t - 2.25f / d) + 0.9375f;
    return arc(t - 2.625f / d) + 0.984375f;
}

// In, Out and InOut from one "in" curve.
template <class F> float Out(F in, float t) {
    return 1 - in(1 - t);
}
template <class F> float InOut(F in, float t) {
    // Each half runs the curve at double speed and half height, so they meet at 0.5. With a square
    // curve, t = 0.75 gives 1 - 0.5^2 / 2 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

} // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto power = [](int n) { return [n](float x) { return std::pow(x, static_cast<float>(n)); }; };
    auto sine = [](float x) { return 1 - std::cos(x * pi / 2); };
    // 2^-10 is about 0.001, so without the test the curve would not start at 0.
    auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
    auto circ = [](float x) { return 1 - std::sqrt(1 - x * x); };
    auto backIn = [](float x) { return (back + 1) * x * x * x - back * x * x; };
    auto backInOutIn = [](float x) { return x * x * ((backInOut + 1) * x - backInOut); };
    // The offset 10.75 puts the sine at -pi / 2 for x = 1, so the swing grows into 1. At x = 0 the
    // formula gives about -0.0005, hence the direct return.
    auto elastic = [](float x) {
        if (x <= 0 || x >= 1) return x;
        return -std::pow(2.0f, 10 * x - 10) * std::sin((10 * x - 10.75f) * (2 * pi / 3));
    };
    // A longer period needs its own offset: 11.125 again gives -pi / 2 at x = 1, so the halves of
    // InOut meet.
    auto elasticInOut = [](float x) {
        if (x <= 0 || x >= 1) return x;
        return -std::pow(2.0f, 10 * x - 10) * std::sin((10 * x - 11.125f) * (2 * pi / 4.5f));
    };
    auto bounceIn = [](float x) { return 1 - OutBounce(1 - x); };
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return power(2)(t);
    case Ease::OutQuad:
        return Out(power(2), t);
    case Ease::InOutQuad:
        return InOut(power(2), t);
    case Ease::InCubic:
        return power(3)(t);
    case Ease::OutCubic:
        return Out(power(3), t);
    case Ease::InOutCubic:
        return InOut(power(3), t);
    case Ease::InQuart:
        return power(4)(t);
    case Ease::OutQuart:
        return Out(power(4), t);
    case Ease::InOutQuart:
        return InOut(power(4), t);
    case Ease::InQuint:
        return power(5)(t);
    case Ease::OutQuint:
        return Out(power(5), t);
    case Ease::InOutQuint:
        return InOut(power(5), t);
    case Ease::InSine:
        return sine(t);
    case Ease::OutSine:
        return Out(sine, t);
    case Ease::InOutSine:
        return InOut(sine, t);
    case Ease::InExpo:
        return expo(t);
    case Ease::OutExpo:
        return t >= 1 ? 1.0f : Out(expo, t);
    case Ease::InOutExpo:
        return InOut(expo, t);
    case Ease::InCirc:
        return circ(t);
    case Ease::OutCirc:
        return Out(circ, t);
    case Ease::InOutCirc:
        return InOut(circ, t);
    case Ease::InBack:
        return backIn(t);
    case Ease::OutBack:
        return Out(backIn, t);
    case Ease::InOutBack:
        return InOut(backInOutIn, t);
    case Ease::InElastic:
        return elastic(t);
    case Ease::OutElastic:
        return Out(elastic, t);
    case Ease::InOutElastic:
        return InOut(elasticInOut, t);
    case Ease::InBounce:
        return bounceIn(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return InOut(bounceIn, t);
    }
    // Reached only by a value outside the enumerators; it plays as linear.
    return t;
}

} // namespace engine
