#pragma once
// Tweens: values that move to a goal over time. They advance once per frame in the late systems
// phase (after Update and tasks, before LateUpdate), in game time unless set to real time, and
// they end silently with their target: a destroyed object is never touched again.
//
//   using engine::Tweens;
//   Tweens::Scale(platform, glm::vec3(1), 0.5f);                        // grow in
//   Tweens::PunchScale(scoreParent, glm::vec3(0.1f), 0.15f, 10, 1);      // score bump
//   Tweens::Value(0.0f, 250.0f, 1.0f, [label](float v) { label->Set(v); })
//       .SetTarget(label);                                               // a counter
//   Tweens::Fade(group, 0.0f, 0.35f).SetId("TWEEN_TOAST_MESSAGE");
//   Tweens::Kill("TWEEN_TOAST_MESSAGE");           // by identifier
//   Tweens::Kill(pilar);                           // every tween of that transform
//   Tweens::Kill(pilar, true);                     // ... jumping to their ends first
//
// A tween starts advancing in the first tween pass after it was made (one made by a tween's
// callback waits for the next frame). Its start value is read when its delay is over, so tweens
// queued one after another (in a Sequence) start where the previous one ended. Tweens use the
// default ease (OutQuad unless changed) except punches, which are linear.
// Fade works on anything with `alpha()` and `alpha(float)` (a group), or with `color()` and
// `color(c)` whose colour has an alpha (a label, an image); Color on anything with `color()` and
// `color(c)`, the colour being a glm::vec4 or a struct of r, g, b, a floats.
#include <concepts>
#include <functional>
#include <glm/glm.hpp>

#include "engine/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

template <class T>
concept HasAlpha = requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.alpha(a);
};
template <class C>
concept ColorValue = requires(C c) {
    { c.r } -> std::convertible_to<float>;
    { c.a } -> std::convertible_to<float>;
}
|| std::same_as<C, glm::vec4>;
template <class T>
concept HasColor = requires(T& t) {
    requires ColorValue<std::remove_cvref_t<decltype(t.color())>>;
    t.color(t.color());
};

class Tweens {
public:
    // Transforms: world or local position, one local axis, scale, rotation (Euler degrees,
    // the shortest way), punches (a shake around the present value that dies down and returns
    // to it: `vibrato` swings, `elasticity` 0..1 how far each swing goes back past the start).
    static Tween Move(Transform& transform, const glm::vec3& to, float duration);
    static Tween MoveLocal(Transform& transform, const glm::vec3& to, float duration);
    static Tween MoveLocalX(Transform& transform, float x, float duration);
    static Tween MoveLocalY(Transform& transform, float y, float duration);
    static Tween MoveLocalZ(Transform& transform, float z, float duration);
    static Tween Scale(Transform& transform, const glm::vec3& to, float duration);
    static Tween Scale(Transform& transform, float to, float duration);
    static Tween Rotate(Transform& transform, const glm::vec3& eulerDegrees, float duration);
    static Tween RotateLocal(Transform& transform, const glm::vec3& eulerDegrees, float duration);
    static Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1);

    // Opacity of a group, a label or an image (see the top of this file).
    template <class T>
    requires HasAlpha<T> || HasColor<T>
    static Tween Fade(T& target, float to, float duration) {
        std::function<float()> get;
        std::function<void(float)> set;
        if constexpr (HasAlpha<T>) {
            get = [&target] { return static_cast<float>(target.alpha()); };
            set = [&target](float a) { target.alpha(a); };
        } else {
            get = [&target] {
                auto c = target.color();
                return static_cast<float>(AlphaOf(c));
            };
            set = [&target](float a) {
                auto c = target.color();
                AlphaOf(c) = a;
                target.color(c);
            };
        }
        return To(std::move(get), std::move(set), to, duration).SetTarget(TweenTarget(&target));
    }
    template <class T>
    requires HasColor<T>
    static Tween Color(T& target, const std::remove_cvref_t<decltype(std::declval<T&>().color())>& to,
                       float duration) {
        using C = std::remove_cvref_t<decltype(target.color())>;
        return To([&target] { return ToVec4(target.color()); },
                  [&target](const glm::vec4& v) { target.color(FromVec4<C>(v)); }, ToVec4(to), duration)
            .SetTarget(TweenTarget(&target));
    }

    // Any value through a setter, from a given start to an end.
    static Tween Value(float from, float to, float duration, std::function<void(float)> set);
    static Tween Value(const glm::vec2& from, const glm::vec2& to, float duration,
                       std::function<void(const glm::vec2&)> set);
    static Tween Value(const glm::vec3& from, const glm::vec3& to, float duration,
                       std::function<void(const glm::vec3&)> set);
    static Tween Value(const glm::vec4& from, const glm::vec4& to, float duration,
                       std::function<void(const glm::vec4&)> set);
    // Any value through a getter and a setter: the start is read when the tween starts.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static Tween To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                    const glm::vec3& to, float duration);
    static Tween To(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                    const glm::vec4& to, float duration);

    // Calls `callback` after `seconds` (a tween with nothing to animate).
    static Tween DelayedCall(float seconds, std::function<void()> callback);
    static Sequence NewSequence();

    // Kill every tween of a target or with an identifier; with `complete`, each first jumps
    // to its end and calls its OnComplete. Returns how many were killed. Tweens inside a
    // sequence are reached through the sequence only.
    static int Kill(TweenTarget target, bool complete = false);
    static int Kill(const TweenId& id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(TweenTarget target);
    static bool IsTweening(const TweenId& id);
    // Active tweens at top level (a sequence counts once).
    static int ActiveCount();

    static void SetDefaultEase(Ease ease);
    static Ease defaultEase();

    // The tween pass; the frame loop runs it (installed with the first tween).
    static void Advance();

private:
    template <class C> static auto& AlphaOf(C& c) {
        if constexpr (std::same_as<std::remove_const_t<C>, glm::vec4>)
            return c.w;
        else
            return c.a;
    }
    template <class C> static glm::vec4 ToVec4(const C& c) {
        if constexpr (std::same_as<C, glm::vec4>)
            return c;
        else
            return glm::vec4(c.r, c.g, c.b, c.a);
    }
    template <class C> static C FromVec4(const glm::vec4& v) {
        if constexpr (std::same_as<C, glm::vec4>) {
            return v;
        } else {
            C c{};
            c.r = v.x;
            c.g = v.y;
            c.b = v.z;
            c.a = v.w;
            return c;
        }
    }
};

} // namespace engine
