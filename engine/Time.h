#pragma once
// Frame time, game time, real time since start, frame count and time scale. Two clocks drive
// it: the real one (the desktop game) and a simulated one that advances by a fixed step per
// frame (tests, simulations, headless runs), so that every timed behaviour is deterministic
// and needs no sleeping. A fresh runtime starts on the simulated clock at 1/60 s per frame.
namespace engine {

class Time {
public:
    // Game time: scaled by timeScale and advanced once per frame.
    static float deltaTime();
    static float time();
    static double timeAsDouble();
    // Real time: unaffected by the time scale.
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // Frames begun so far: 1 during the first frame, 0 before it.
    static int frameCount();

    static float timeScale();
    static void SetTimeScale(float scale); // negative scales are taken as 0
    // A frame longer than this (a hitch, a breakpoint) counts as this long in game time.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // Every frame advances real time by exactly `step` seconds.
    static void UseSimulatedClock(double step = 1.0 / 60.0);
    static void UseRealClock();
    static bool IsSimulated();
    static double simulatedStep();

    // Called by the frame loop at the start of each frame.
    static void BeginFrame();
    // Back to a fresh simulated clock at zero (part of the runtime reset).
    static void Reset();
};

} // namespace engine
