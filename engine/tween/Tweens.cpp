/*
 * Creates tweens, keeps them in one list and advances them each frame. The factory functions wrap
 * the getters and setters of a transform or of game code in a driver, and NewCore lists the new
 * core, registering the frame pass if it is not there yet. Advance adds the frame time to each
 * running tween, sends it to its new position and then drops the ended ones. Killing marks or
 * finishes a core and leaves its removal to the pass. Tweens inside a sequence stay out of the
 * pass, the kill functions and the counts, since their sequence drives them.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/gtc/quaternion.hpp>
#include <numbers>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace {

using detail::TweenCore;
using detail::TweenDriver;

struct State {
    std::vector<std::shared_ptr<TweenCore>> running; // top level, in order of creation
    SystemHandle system;
    Ease defaultEase = Ease::OutQuad;
};

// Built on first use, so the order in which static objects of different source files are set up
// does not matter.
State& S() {
    static State state;
    return state;
}

// The tween pass joins the frame with the first tween and leaves it at a runtime reset.
static ResetHook reset([] {
    State& s = S();
    // Handles in game code share these cores and can outlive the list, so each core is marked for
    // IsActive to turn false.
    for (auto& core : s.running)
        core->killed = true;
    if (s.system) Engine::RemoveSystem(s.system);
    // Clears the system handle too, so that the next tween registers the pass again, and puts the
    // default ease back to OutQuad.
    s = State{};
});

std::shared_ptr<TweenCore> NewCore(std::unique_ptr<TweenDriver> driver, float duration, TweenTarget target) {
    State& s = S();
    if (!s.system) s.system = Engine::AddSystem(FramePhase::Late, &Tweens::Advance);
    auto core = std::make_shared<TweenCore>();
    core->driver = std::move(driver);
    // A negative duration becomes 0, which completes the tween as soon as its delay is over.
    core->duration = std::max(0.0f, duration);
    core->ease = s.defaultEase;
    core->target = std::move(target);
    // The list shares ownership, so a tween plays on when the caller throws its handle away.
    s.running.push_back(core);
    return core;
}

// The fraction is not clamped, because back and elastic curves go past the ends: from 2 to 4 at
// 1.1 gives 4.2.
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}
glm::vec2 Mix(const glm::vec2& a, const glm::vec2& b, float t) {
    return a + (b - a) * t;
}
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
glm::quat Mix(const glm::quat& a, const glm::quat& b, float t) {
    // slerp takes the shorter way round: from no rotation to 350 degrees it turns 10 degrees the
    // other way.
    return glm::slerp(a, b, t);
}

// From a start (given, or read when the tween starts) to an end.
template <class V> struct LerpDriver : TweenDriver {
    std::function<V()> get;
    std::function<void(const V&)> set;
    V from{};
    V to{};
    void Begin() override {
        // Without a getter, the `from` given at creation stays in force.
        if (get) from = get();
    }
    void Apply(float eased) override { set(Mix(from, to, eased)); }
};

// The driver owns both functions for the life of the core, so whatever they capture by reference
// must last as long as the tween writes.
template <class V>
std::unique_ptr<TweenDriver> Lerp(std::function<V()> get, std::function<void(const V&)> set, V from, V to) {
    auto driver = std::make_unique<LerpDriver<V>>();
    driver->get = std::move(get);
    driver->set = std::move(set);
    driver->from = from;
    driver->to = to;
    return driver;
}

// A swing around the start that dies down linearly: `vibrato` half-waves, the ones against
// the punch shortened by `elasticity`.
struct PunchDriver : TweenDriver {
    std::function<glm::vec3()> get;
    std::function<void(const glm::vec3&)> set;
    glm::vec3 punch{0.0f};
    int vibrato = 10;
    float elasticity = 1;
    glm::vec3 from{0.0f};
    void Begin() override { from = get(); }
    void Apply(float t) override {
        // With vibrato 10, t = 0.05 is the first peak: the wave is 1 and the offset punch * 0.95.
        // At t = 0.15 the wave is -1, and an elasticity of 0.5 makes the offset punch * -0.425.
        float wave = t >= 1 ? 0.0f : std::sin(std::numbers::pi_v<float> * static_cast<float>(vibrato) * t);
        if (wave < 0) wave *= elasticity;
        set(from + punch * (wave * (1 - t)));
    }
};

Tween Punch(Transform& transform, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
            const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    auto driver = std::make_unique<PunchDriver>();
    driver->get = std::move(get);
    driver->set = std::move(set);
    driver->punch = punch;
    // Zero half-waves would keep the sine flat at 0, and the punch would not show.
    driver->vibrato = std::max(vibrato, 1);
    driver->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    // Linear, because PunchDriver shapes the motion itself; another ease would spread the swings
    // unevenly over time.
    return Tween(NewCore(std::move(driver), duration, TweenTarget(transform))).SetEase(Ease::Linear);
}

// `from` counts only when `get` is empty; callers that pass a getter give a placeholder.
template <class V>
Tween Start(std::function<V()> get, std::function<void(const V&)> set, const V& from, const V& to,
            float duration, TweenTarget target = {}) {
    return Tween(NewCore(Lerp<V>(std::move(get), std::move(set), from, to), duration, std::move(target)));
}

Tween MoveLocalAxis(Transform& t, int axis, float value, float duration) {
    // The lambdas hold the transform by reference. Passing it as the target as well is what stops
    // the writes once its GameObject is gone; the other transform tweens rely on the same pairing.
    return Start<float>([&t, axis] { return t.localPosition()[axis]; },
                        [&t, axis](const float& v) {
                            // Reads the position anew and changes one component, so tweens on X
                            // and Y of one transform can run together. MoveLocal writes all three
                            // components and would overwrite theirs.
                            glm::vec3 p = t.localPosition();
                            p[axis] = v;
                            t.localPosition(p);
                        },
                        0, value, duration, TweenTarget(t));
}

} // namespace

Tween Tweens::Move(Transform& t, const glm::vec3& to, float duration) {
    return Start<glm::vec3>([&t] { return t.position(); }, [&t](const glm::vec3& v) { t.position(v); }, {},
                            to, duration, TweenTarget(t));
}
Tween Tweens::MoveLocal(Transform& t, const glm::vec3& to, float duration) {
    return Start<glm::vec3>([&t] { return t.localPosition(); },
                            [&t](const glm::vec3& v) { t.localPosition(v); }, {}, to, duration,
                            TweenTarget(t));
}
Tween Tweens::MoveLocalX(Transform& t, float x, float duration) {
    return MoveLocalAxis(t, 0, x, duration);
}
Tween Tweens::MoveLocalY(Transform& t, float y, float duration) {
    return MoveLocalAxis(t, 1, y, duration);
}
Tween Tweens::MoveLocalZ(Transform& t, float z, float duration) {
    return MoveLocalAxis(t, 2, z, duration);
}
Tween Tweens::Scale(Transform& t, const glm::vec3& to, float duration) {
    return Start<glm::vec3>([&t] { return t.localScale(); }, [&t](const glm::vec3& v) { t.localScale(v); },
                            {}, to, duration, TweenTarget(t));
}
Tween Tweens::Scale(Transform& t, float to, float duration) {
    return Scale(t, glm::vec3(to), duration);
}
Tween Tweens::Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    // glm builds the quaternion from radians. The result is the orientation to end at, not a turn
    // added to the current one.
    return Start<glm::quat>([&t] { return t.rotation(); }, [&t](const glm::quat& q) { t.rotation(q); }, {},
                            glm::quat(glm::radians(eulerDegrees)), duration, TweenTarget(t));
}
Tween Tweens::RotateLocal(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    return Start<glm::quat>([&t] { return t.localRotation(); },
                            [&t](const glm::quat& q) { t.localRotation(q); }, {},
                            glm::quat(glm::radians(eulerDegrees)), duration, TweenTarget(t));
}
Tween Tweens::PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato,
                         float elasticity) {
    // `punch` is an offset from the scale read at the start, to which the swing returns: a scale
    // of 1 with a punch of 0.2 and vibrato 10 first peaks at 1.19.
    return Punch(
        t, [&t] { return t.localScale(); }, [&t](const glm::vec3& v) { t.localScale(v); }, punch, duration,
        vibrato, elasticity);
}
Tween Tweens::PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato,
                            float elasticity) {
    return Punch(
        t, [&t] { return t.localPosition(); }, [&t](const glm::vec3& v) { t.localPosition(v); }, punch,
        duration, vibrato, elasticity);
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> set) {
    // With no target, the tween runs to its end or a kill, whatever happens to the objects the
    // setter touches, unless SetTarget gives it one.
    return Start<float>(
        {}, [set = std::move(set)](const float& v) { set(v); }, from, to, duration);
}
Tween Tweens::Value(const glm::vec2& from, const glm::vec2& to, float duration,
                    std::function<void(const glm::vec2&)> set) {
    return Start<glm::vec2>({}, std::move(set), from, to, duration);
}
Tween Tweens::Value(const glm::vec3& from, const glm::vec3& to, float duration,
                    std::function<void(const glm::vec3&)> set) {
    return Start<glm::vec3>({}, std::move(set), from, to, duration);
}
Tween Tweens::Value(const glm::vec4& from, const glm::vec4& to, float duration,
                    std::function<void(const glm::vec4&)> set) {
    return Start<glm::vec4>({}, std::move(set), from, to, duration);
}
Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    // The 0 is a placeholder that the getter's value replaces when the tween starts.
    return Start<float>(
        std::move(get), [set = std::move(set)](const float& v) { set(v); }, 0, to, duration);
}
Tween Tweens::To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                 const glm::vec3& to, float duration) {
    return Start<glm::vec3>(std::move(get), std::move(set), {}, to, duration);
}
Tween Tweens::To(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                 const glm::vec4& to, float duration) {
    return Start<glm::vec4>(std::move(get), std::move(set), {}, to, duration);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
    // With no driver and no duration, the tween completes as soon as the delay is over, and the
    // call is its completion callback. So OnComplete on the returned handle replaces the call,
    // Kill() drops it and Kill(true) runs it at once.
    return Tween(NewCore(nullptr, 0, {})).SetDelay(seconds).OnComplete(std::move(callback));
}

Sequence Tweens::NewSequence() {
    // The duration grows from 0 as children are added. Fill the sequence before the pass first
    // advances it: without a delay it starts then, after which Insert refuses children, and if
    // empty it completes.
    auto core = NewCore(nullptr, 0, {});
    core->isSequence = true;
    core->ease = Ease::Linear;
    return Sequence(core);
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // A zero-length child at the current end, so the next Append starts at the same time. In
    // Restart loops it runs once per loop, because Rewind clears `completed`.
    return Append(Tweens::DelayedCall(0, std::move(callback)));
}

// ---- killing --------------------------------------------------------------------------------

namespace {

template <class Match> int KillWhere(Match match, bool complete) {
    State& s = S();
    int killed = 0;
    // By index and through a copy of the pointer: a completion callback may start tweens.
    for (std::size_t i = 0; i < s.running.size(); ++i) {
        std::shared_ptr<TweenCore> core = s.running[i];
        // Killed tweens stay listed until the next pass, so without this test a second call would
        // count them again.
        if (core->killed || core->nested || !match(*core)) continue;
        // Once the target is gone the completion callback must not run, so the tween is only
        // marked.
        if (complete && core->target.alive())
            core->Finish();
        else
            core->killed = true;
        ++killed;
    }
    return killed;
}

template <class Match> bool AnyActive(Match match) {
    for (const auto& core : S().running)
        if (!core->nested && core->Active() && match(*core)) return true;
    return false;
}

} // namespace

int Tweens::Kill(TweenTarget target, bool complete) {
    // Tweens without a target have a null identity, so an empty target would match all of them.
    if (target.empty()) return 0;
    return KillWhere([&](const TweenCore& c) { return c.target.identity() == target.identity(); }, complete);
}
int Tweens::Kill(const TweenId& id, bool complete) {
    // Unset ids compare equal, so an empty id would match every tween that was never given one.
    if (id.empty()) return 0;
    return KillWhere([&](const TweenCore& c) { return c.id == id; }, complete);
}
int Tweens::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}
bool Tweens::IsTweening(TweenTarget target) {
    return !target.empty() &&
           AnyActive([&](const TweenCore& c) { return c.target.identity() == target.identity(); });
}
bool Tweens::IsTweening(const TweenId& id) {
    return !id.empty() && AnyActive([&](const TweenCore& c) { return c.id == id; });
}
int Tweens::ActiveCount() {
    int count = 0;
    // A whole sequence counts as one, and ended tweens still waiting for removal are left out.
    for (const auto& core : S().running)
        if (!core->nested && core->Active()) ++count;
    return count;
}

void Tweens::SetDefaultEase(Ease ease) {
    // NewCore copies this value, so existing tweens keep their ease; punches set Linear
    // regardless.
    S().defaultEase = ease;
}
Ease Tweens::defaultEase() {
    return S().defaultEase;
}

// ---- the pass -------------------------------------------------------------------------------

void Tweens::Advance() {
    State& s = S();
    // Tweens made during the pass wait for the next frame.
    const std::size_t count = s.running.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A callback may start tweens and make the vector move its entries; the raw pointer refers
        // to the core itself, which does not move.
        TweenCore* core = s.running[i].get();
        if (core->killed || core->nested || core->paused) continue;
        if (!core->target.alive()) {
            // Marked without Finish, so the completion callback stays silent.
            core->killed = true;
            continue;
        }
        core->elapsed += core->realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // An exception from a setter or callback ends that one tween, and the rest of the pass
        // goes on.
        try {
            // Goto takes the total time, not the step, so one long frame lands where several short
            // ones would.
            core->Goto(core->elapsed);
        } catch (const std::exception& e) {
            Log::Error(std::string("A tween stopped on an error: ") + e.what());
            core->killed = true;
        }
        // For a top-level tween completion is final. A child keeps just `completed`, since its
        // sequence may play it again.
        if (core->completed) core->killed = true;
    }
    // Erasing waits until after the loop so that the indices hold during it. Tweens that joined a
    // sequence leave the list here too; the sequence owns them.
    std::erase_if(s.running, [](const auto& core) { return core->killed || core->nested; });
}

} // namespace engine
