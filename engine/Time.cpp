/*
 * Holds all clock values in one shared state, which the accessors read and BeginFrame advances
 * once per frame. A flag picks the source of each frame's length: the fixed step or the steady
 * clock. Frame values hold still between BeginFrame calls, while the realtime readings follow the
 * steady clock directly when the real clock is on.
 */
#include "engine/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
    bool simulated = true;
    double step = 1.0 / 60.0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double simulatedReal = 0; // real time of the simulated clock
    int frameCount = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    Clock::time_point start = Clock::now();
    // Must stay declared after start, since members are initialized in declaration order.
    Clock::time_point lastFrame = start;
};

State& S() {
    static State state;
    return state;
}

double RealNow() {
    State& s = S();
    if (s.simulated) return s.simulatedReal;
    return std::chrono::duration<double>(Clock::now() - s.start).count();
}

} // namespace

float Time::deltaTime() {
    return static_cast<float>(S().deltaTime);
}
float Time::time() {
    return static_cast<float>(S().time);
}
// For long runs: from 262144 s (about three days) a float moves in steps of 1/32 s, coarser than a
// 60 Hz frame.
double Time::timeAsDouble() {
    return S().time;
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(S().unscaledDeltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(S().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(RealNow());
}
double Time::realtimeSinceStartupAsDouble() {
    return RealNow();
}
int Time::frameCount() {
    return S().frameCount;
}
float Time::timeScale() {
    return S().timeScale;
}
void Time::SetTimeScale(float scale) {
    S().timeScale = std::max(0.0f, scale);
}
float Time::maximumDeltaTime() {
    return S().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    S().maximumDeltaTime = std::max(0.0f, seconds);
}
bool Time::IsSimulated() {
    return S().simulated;
}
double Time::simulatedStep() {
    return S().step;
}

void Time::UseSimulatedClock(double step) {
    State& s = S();
    // Real time carries on from where it stands, so waits on it stay consistent.
    s.simulatedReal = RealNow();
    // Set after RealNow() was read, because that call chooses its clock by this flag.
    s.simulated = true;
    s.step = std::max(0.0, step);
}

void Time::UseRealClock() {
    State& s = S();
    if (s.simulated) {
        // Keep real time continuous across the switch.
        s.start = Clock::now() -
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.simulatedReal));
    }
    s.simulated = false;
    // The first real frame is measured from the switch, not from an older frame.
    s.lastFrame = Clock::now();
}

void Time::BeginFrame() {
    State& s = S();
    double real;
    if (s.simulated) {
        real = s.step;
        s.simulatedReal += s.step;
    } else {
        Clock::time_point now = Clock::now();
        real = std::chrono::duration<double>(now - s.lastFrame).count();
        s.lastFrame = now;
    }
    s.unscaledDeltaTime = real;
    s.unscaledTime += real;
    // The cap comes before the scale: a 0.5 s frame with a cap of 1/3 and scale 2 adds about 0.667
    // s of game time, while unscaled time gets the full 0.5 s.
    s.deltaTime = std::min(real, static_cast<double>(s.maximumDeltaTime)) * s.timeScale;
    s.time += s.deltaTime;
    ++s.frameCount;
}

void Time::Reset() {
    S() = State{};
}

} // namespace engine
