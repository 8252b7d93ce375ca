/*
 * Moves a tween to an absolute time and shows the state that belongs there, and lets game code
 * control it through handles. Goto takes a simple path, which turns time into a loop and a
 * fraction for the driver, or a sequence path, which finds the loop and gives the children their
 * own local times. Both paths end in Complete, which fires the callback. The setters just write
 * fields of the shared core, while Kill(true) runs the tween to its end on the spot. A sequence
 * must be filled before it starts.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace detail {
namespace {

// Frame times are floats: a position this close to an end counts as the end, so that 30
// frames of 1/60 s finish a half-second tween.
constexpr double endTolerance = 1e-5;

} // namespace

void TweenCore::Goto(double position) {
    // A sequence keeps killed children in its list, so this check stops a child ended through its
    // own handle from advancing with its siblings.
    if (killed) return;
    if (isSequence)
        GotoSequence(position);
    else
        GotoSimple(position);
}

void TweenCore::Apply(double fraction) {
    // Calls and sequences have no driver. The target is tested here because the pass does not
    // check the targets of a sequence's children.
    if (driver && target.alive()) driver->Apply(EaseValue(ease, static_cast<float>(fraction)));
}

void TweenCore::Complete() {
    if (completed) return;
    // Set before the callback runs, so that a callback calling Kill(true) on this tween does not
    // run it a second time.
    completed = true;
    if (onComplete) onComplete();
}

void TweenCore::GotoSimple(double position) {
    if (position < delay - endTolerance) {
        // Before its start (a later tween of a sequence that is rewound or played backwards):
        // it leaves the value to the tweens before it, except for going back to its own start
        // once when the sequence moves back across it.
        if (started && pastStart) {
            Apply(0);
            pastStart = false;
            completed = false;
        }
        return;
    }
    if (!started) {
        // The start value is read here, after the delay, not at creation, so a later tween of a
        // sequence starts from where the earlier ones left the value. Rewind leaves `started` set,
        // so it is read once.
        started = true;
        if (driver && target.alive()) driver->Begin();
    }
    pastStart = true;
    double local = std::max(0.0, position - delay);
    int plays = std::max(loops, 1);
    // Also keeps a zero duration away from the division below. The end fraction is chosen, not
    // computed: two Yoyo loops end at 0, three at 1.
    if (duration <= 0 || (loops > 0 && local >= duration * plays - endTolerance)) {
        bool endsAtStart = loopType == LoopType::Yoyo && loops > 0 && plays % 2 == 0;
        Apply(endsAtStart ? 0 : 1);
        Complete();
        return;
    }
    double cycles = local / duration;
    double loop = std::floor(cycles);
    double fraction = cycles - loop;
    // With 0.5 s loops, local 0.7 is 1.4 cycles: loop 1, fraction 0.4. Under Yoyo that loop runs
    // backwards, so 0.6 goes to the ease.
    if (loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1) fraction = 1 - fraction;
    Apply(fraction);
}

void TweenCore::GotoChildren(double position) {
    // By index: a child's callback may add tweens (never children of a running sequence).
    for (std::size_t i = 0; i < children.size(); ++i) {
        // A child past its end still applies its end value, so where started children write the
        // same property, the later one in the list wins.
        std::shared_ptr<TweenCore> child = children[i].core;
        child->Goto(position - children[i].at);
    }
}

void TweenCore::GotoSequence(double position) {
    if (!started) {
        if (position < delay - endTolerance) return;
        started = true;
    }
    double local = std::max(0.0, position - delay);
    int plays = std::max(loops, 1);
    int loop = 0;
    double inLoop = 0;
    bool done = duration <= 0;
    if (!done) {
        // With two 0.5 s loops, local 1.0 gives loop 2 and inLoop 0. The test below turns that
        // back into the end of loop 1; otherwise the last state shown would be the start of a
        // third loop.
        loop = static_cast<int>(std::floor(local / duration));
        inLoop = local - loop * duration;
        if (inLoop > duration - endTolerance) inLoop = duration; // a loop's end, within float error
        if (loops > 0 && (loop >= plays || (loop == plays - 1 && inLoop >= duration))) {
            loop = plays - 1;
            inLoop = duration;
            done = true;
        }
    }
    // Catches up one loop at a time when a long frame or Finish skips loop ends, so that the
    // children still reach the end of each loop and run their callbacks.
    while (sequenceLoop < loop) {
        bool backwards = loopType == LoopType::Yoyo && sequenceLoop % 2 == 1;
        GotoChildren(backwards ? 0 : duration);
        ++sequenceLoop;
        if (loopType == LoopType::Restart) {
            // In reverse, so that where several children wrote the same property, the earliest
            // one's start value is written last and stays.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                it->core->Rewind();
        } else if (backwards) {
            // A child at time 0 never moves back before its start, so GotoSimple would leave it
            // completed and its callback silent in the next forward loop.
            for (Child& child : children)
                child.core->completed = false;
        }
    }
    bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
    GotoChildren(backwards ? duration - inLoop : inLoop);
    if (done) Complete();
}

void TweenCore::Rewind() {
    completed = false;
    sequenceLoop = 0;
    // No start value has been read yet, so there is nothing to put back.
    if (!started) return;
    if (isSequence) {
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            it->core->Rewind();
    } else {
        Apply(0);
        pastStart = false;
    }
}

void TweenCore::Finish() {
    if (killed) return;
    if (!completed) {
        if (loops > 0) {
            // Goto ignores killed tweens, so `killed` is set only at the end of this method. A
            // tween still in its delay starts here and reads its start value first.
            Goto(Span());
        } else {
            // Endless: to the end of the loop it is in.
            if (!started) Goto(delay);
            if (isSequence)
                Goto(delay + (sequenceLoop + 1) * duration);
            else
                Apply(1);
            Complete();
        }
    }
    killed = true;
}

} // namespace detail

// ---- handle ---------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (core) core->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core) core->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core) {
        // 0 becomes 1 and -5 becomes -1, so testing `loops > 0` is enough to tell a counted tween
        // from an endless one.
        core->loops = loops < 0 ? -1 : std::max(loops, 1);
        core->loopType = type;
    }
    return *this;
}
Tween& Tween::SetId(TweenId id) {
    if (core) core->id = std::move(id);
    return *this;
}
Tween& Tween::SetTarget(TweenTarget target) {
    if (core) core->target = std::move(target);
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (core) core->realTime = realTime;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core) core->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core || core->killed) return;
    // A plain kill leaves the value where it is; the next pass drops the tween from the list.
    if (complete)
        core->Finish();
    else
        core->killed = true;
}
void Tween::Pause() {
    if (core) core->paused = true;
}
void Tween::Play() {
    if (core) core->paused = false;
}
bool Tween::IsActive() const {
    return core && core->Active();
}
bool Tween::IsPlaying() const {
    return IsActive() && !core->paused;
}
float Tween::Duration() const {
    return core ? static_cast<float>(core->duration) : 0;
}
float Tween::Elapsed() const {
    return core ? static_cast<float>(core->elapsed) : 0;
}

// ---- sequence -------------------------------------------------------------------------------

Sequence& Sequence::Insert(float at, Tween tween) {
    if (!core || !tween.core) return *this;
    detail::TweenCore& child = *tween.core;
    // A sequence inside itself would drive itself without end, and a tween in two sequences would
    // be sent to two positions per frame.
    if (&child == core.get() || child.nested || child.started || child.killed || core->started) {
        Log::Warning("A tween that already runs or belongs to a sequence cannot join another sequence");
        return *this;
    }
    if (child.loops < 0) {
        Log::Warning("An endless tween inside a sequence plays once");
        child.loops = 1;
    }
    // From now on the pass skips this tween and drops it from its own list; the child list below
    // keeps it alive.
    child.nested = true;
    core->lastStart = std::max(0.0f, at);
    core->children.push_back({core->lastStart, tween.core});
    // The span is taken once, so set delay and loops before adding the tween. Appending 0.5 s and
    // joining 0.8 s gives a duration of 0.8, where the next Append lands.
    core->duration = std::max(core->duration, core->lastStart + child.Span());
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    return core ? Insert(static_cast<float>(core->duration), std::move(tween)) : *this;
}

Sequence& Sequence::Join(Tween tween) {
    return core ? Insert(static_cast<float>(core->lastStart), std::move(tween)) : *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Leaves `lastStart` alone, so a Join after a pause still lines up with the tween before the
    // pause.
    if (core) core->duration += std::max(0.0f, seconds);
    return *this;
}

} // namespace engine
