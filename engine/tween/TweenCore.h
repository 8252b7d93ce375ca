#pragma once
// Inside a tween: its settings, its progress, and what it animates. Shared by the handles that
// game code holds and by the tween pass; not for use outside engine/tween.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine::detail {

// Reads the start value when the tween starts and writes the value for an eased fraction.
struct TweenDriver {
    virtual ~TweenDriver() = default;
    virtual void Begin() {}
    virtual void Apply(float eased) = 0;
};

struct TweenCore {
    struct Child {
        double at;
        std::shared_ptr<TweenCore> core;
    };

    // Settings.
    std::unique_ptr<TweenDriver> driver; // none for calls and sequences
    double duration = 0;                 // one loop; a sequence's is the length of its children
    double delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1; // -1: forever
    LoopType loopType = LoopType::Restart;
    TweenId id;
    TweenTarget target;
    bool realTime = false;
    std::function<void()> onComplete;
    bool isSequence = false;
    std::vector<Child> children;
    double lastStart = 0; // where the last appended child starts (Join)

    // Progress.
    double elapsed = 0; // time advanced at top level, delay included
    int sequenceLoop = 0;
    bool started = false;
    bool pastStart = false; // shown at or after its start since it last went back before it
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool nested = false; // driven by a sequence

    bool Active() const { return !killed && !completed && target.alive(); }
    // Length with its delay and loops (one loop when endless).
    double Span() const { return delay + duration * (loops > 0 ? loops : 1); }
    // Shows the state at `position` seconds after the tween was started; calls OnComplete when
    // the position reaches the end for the first time.
    void Goto(double position);
    // Back to the start of the first loop, keeping the start values it read (looping sequences).
    void Rewind();
    // Straight to the end and OnComplete (Kill with complete).
    void Finish();

private:
    void GotoSimple(double position);
    void GotoSequence(double position);
    void GotoChildren(double position);
    void Apply(double fraction);
    void Complete();
};

} // namespace engine::detail
