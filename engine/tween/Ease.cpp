/*
 * Maps a tween's progress to an eased value. EaseValue clamps the input to 0..1 and picks a curve;
 * the shapes are written once as "in" curves, which Out mirrors and InOut joins from two half-size
 * copies, except that bounce starts from its "out" form. Back and elastic results leave 0..1 on
 * the way, so callers must accept that.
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

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    auto arc = [](float x) { return n * x * x; };
    // The pieces meet at height 1: at t = 1/d the first arc gives 7.5625 / 7.5625 = 1, and the
    // second starts there with 0.25 + 0.75.
    if (t < 1 / d) return arc(t);
    if (t < 2 / d) return arc(t - 1.5f / d) + 0.75f;
    if (t < 2.5f / d) return arc(t - 2.25f / d) + 0.9375f;
    return arc(t - 2.625f / d) + 0.984375f;
}

// In, Out and InOut from one "in" curve.
template <class F> float Out(F in, float t) {
    // Turns the curve half a circle around its middle: a square at t = 0.25 gives 1 - 0.75 * 0.75
    // = 0.4375.
    return 1 - in(1 - t);
}
template <class F> float InOut(F in, float t) {
    // Both halves meet at 0.5; a square gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

// The "in" curves, each rising from 0 at x = 0 to 1 at x = 1.
template <int N> float PowerIn(float x) {
    return std::pow(x, static_cast<float>(N));
}
float SineIn(float x) {
    return 1 - std::cos(x * pi / 2);
}
float ExpoIn(float x) {
    // Without the test, x = 0 would give 2^-10, about 0.001, and the tween would start with a
    // small jump.
    return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10);
}
float CircIn(float x) {
    // Needs x within -1..1, or the root is NaN; the clamp in EaseValue ensures it.
    return 1 - std::sqrt(1 - x * x);
}
float BackIn(float x) {
    return (back + 1) * x * x * x - back * x * x;
}
float BackInOutIn(float x) {
    // The larger constant dips to about -0.2, which InOut halves to about -0.1, the same depth as
    // BackIn.
    return x * x * ((backInOut + 1) * x - backInOut);
}
float ElasticIn(float x) {
    if (x <= 0 || x >= 1) return x;
    // The 10.75 offset makes the sine -1 at x = 1, so the curve arrives at exactly the end value.
    return -std::pow(2.0f, 10 * x - 10) * std::sin((10 * x - 10.75f) * (2 * pi / 3));
}
float ElasticInOutIn(float x) {
    if (x <= 0 || x >= 1) return x;
    return -std::pow(2.0f, 10 * x - 10) * std::sin((10 * x - 11.125f) * (2 * pi / 4.5f));
}
float BounceIn(float x) {
    return 1 - OutBounce(1 - x);
}

} // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return PowerIn<2>(t);
    case Ease::OutQuad:
        return Out(PowerIn<2>, t);
    case Ease::InOutQuad:
        return InOut(PowerIn<2>, t);
    case Ease::InCubic:
        return PowerIn<3>(t);
    case Ease::OutCubic:
        return Out(PowerIn<3>, t);
    case Ease::InOutCubic:
        return InOut(PowerIn<3>, t);
    case Ease::InQuart:
        return PowerIn<4>(t);
    case Ease::OutQuart:
        return Out(PowerIn<4>, t);
    case Ease::InOutQuart:
        return InOut(PowerIn<4>, t);
    case Ease::InQuint:
        return PowerIn<5>(t);
    case Ease::OutQuint:
        return Out(PowerIn<5>, t);
    case Ease::InOutQuint:
        return InOut(PowerIn<5>, t);
    case Ease::InSine:
        return SineIn(t);
    case Ease::OutSine:
        return Out(SineIn, t);
    case Ease::InOutSine:
        return InOut(SineIn, t);
    case Ease::InExpo:
        return ExpoIn(t);
    case Ease::OutExpo:
        return t >= 1 ? 1.0f : Out(ExpoIn, t);
    case Ease::InOutExpo:
        return InOut(ExpoIn, t);
    case Ease::InCirc:
        return CircIn(t);
    case Ease::OutCirc:
        return Out(CircIn, t);
    case Ease::InOutCirc:
        return InOut(CircIn, t);
    case Ease::InBack:
        return BackIn(t);
    case Ease::OutBack:
        return Out(BackIn, t);
    case Ease::InOutBack:
        return InOut(BackInOutIn, t);
    case Ease::InElastic:
        return ElasticIn(t);
    case Ease::OutElastic:
        return Out(ElasticIn, t);
    case Ease::InOutElastic:
        return InOut(ElasticInOutIn, t);
    case Ease::InBounce:
        return BounceIn(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return InOut(BounceIn, t);
    }
    // A value matching no case above eases linearly.
    return t;
}

} // namespace engine
