#pragma once
// A running tween, as seen by the code that started it: a small handle with chainable settings.
// Handles share the tween; one left behind after the tween ended (completed, killed, its target
// destroyed, the runtime reset) is harmless and does nothing.
//
//   engine::Tween dip = engine::Tweens::MoveLocalY(pilar, height - hitAmount, 0.08f)
//                           .SetLoops(2, engine::LoopType::Yoyo)
//                           .SetId("dip")
//                           .OnComplete([] { ... });
//   dip.Kill();          // stops where it is
//   dip.Kill(true);      // jumps to the end and calls OnComplete
//
// Settings take effect when the tween next advances; set them right after creating it.
// A Sequence plays tweens one after another (Append), side by side (Join, Insert), with pauses
// (AppendInterval) and calls (AppendCallback); a tween put into a sequence is driven by it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/tween/Ease.h"

namespace engine {

// Restart: every loop plays from the start value to the end value. Yoyo: every other loop
// plays backwards, so an even number of loops ends where it began.
enum class LoopType { Restart, Yoyo };

// A tween's identifier: an int or a text (the int 5 and the text "5" are different ids).
class TweenId {
public:
    TweenId() = default;
    TweenId(int value) : value(value) {}
    TweenId(std::string value) : value(std::move(value)) {}
    TweenId(std::string_view value) : value(std::string(value)) {}
    TweenId(const char* value) : value(std::string(value)) {}
    bool empty() const { return std::holds_alternative<std::monostate>(value); }
    bool operator==(const TweenId&) const = default;

private:
    std::variant<std::monostate, int, std::string> value;
};

// What a tween animates: its identity for killing by target, and the scene object whose
// destruction ends the tween silently. A Transform's life is its GameObject's; any other
// pointer is its own identity and, when it is a scene object or component, its own life.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(Transform& transform) : TweenTarget(&transform) {}
    template <class T>
    requires std::is_class_v<T> TweenTarget(T* target) {
        if (!target) return;
        using Plain = std::remove_cv_t<T>;
        auto* object = const_cast<Plain*>(target);
        if constexpr (std::is_same_v<Plain, Transform>) {
            key = target;
            life = Ref<Object>(&object->gameObject());
        } else if constexpr (std::is_polymorphic_v<T>) {
            key = dynamic_cast<const void*>(target);
            life = Ref<Object>(dynamic_cast<Object*>(object));
        } else {
            key = target;
        }
        watched = static_cast<bool>(life);
    }

    const void* identity() const { return key; }
    bool empty() const { return key == nullptr; }
    // False once the scene object it lives on is gone; always true for other targets.
    bool alive() const { return !watched || static_cast<bool>(life); }

private:
    const void* key = nullptr;
    Ref<Object> life;
    bool watched = false;
};

namespace detail {
struct TweenCore;
}

class Tween {
public:
    Tween() = default;
    // Made by Tweens; game code starts tweens there.
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core(std::move(core)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: how many times to play (1 once, -1 forever).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(TweenId id);
    // Value tweens and calls have no target of their own; give them one so that they can be
    // killed by it and end with it.
    Tween& SetTarget(TweenTarget target);
    // Real time ignores the time scale (menus that animate while the game is paused).
    Tween& SetRealTime(bool realTime = true);
    // Called once, when the last loop ends (or on Kill(true)); never when killed or when the
    // target is destroyed.
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween now; with `complete`, it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    // Created and not yet ended (it may be waiting for its delay or paused).
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds of one loop, without the delay.
    float Duration() const;
    // Seconds advanced so far, delay included.
    float Elapsed() const;
    bool valid() const { return static_cast<bool>(core); }

protected:
    friend class Sequence;
    std::shared_ptr<detail::TweenCore> core;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    // At the end of everything added so far.
    Sequence& Append(Tween tween);
    // At the start of the last appended tween (plays alongside it).
    Sequence& Join(Tween tween);
    // At a time from the start of the sequence.
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
};

} // namespace engine
