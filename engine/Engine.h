#pragma once
// The frame loop. One frame, in this order:
//   1. input         Input::BeginFrame() takes this frame's touches, pointer and keys
//   2. time          the clock advances (Time::deltaTime, Time::time, Time::frameCount)
//   3. early systems engine services polled once per frame (network, audio events)
//   4. Start         components enabled since the last start pass, before their first Update
//   5. Update        every active, enabled component that overrides Update
//   6. tasks         stepwise tasks whose wait is over (frames, game or real seconds, conditions)
//   7. late systems  services that follow the frame's updates (tweens, trigger volumes)
//   8. LateUpdate    every active, enabled component that overrides LateUpdate
//   9. render        systems that draw the frame
//  10. end of frame  tasks waiting for the end of the frame, then objects and components
//                    destroyed during the frame go (OnDisable, OnDestroy), then scene loads
//                    advance and activate (what the waking scene destroys goes right after).
// A component added during Update gets its Start and first Update in the next frame.
#include <cstdint>
#include <functional>

namespace engine {

enum class FramePhase { Early, Late, Render, EndOfFrame };

struct SystemHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Engine {
public:
    static void Step();
    static void RunFrames(int frames);
    // Runs frames until this much real time has passed (on the simulated clock: exactly
    // ceil(seconds / step) frames).
    static void RunSeconds(double seconds);
    // Runs frames until the condition holds (checked before each frame); false when it still
    // does not after maxFrames.
    static bool RunUntil(const std::function<bool()>& condition, int maxFrames = 100000);

    // Engine services hook into a phase of every frame; systems of one phase run in order of
    // `order`, then of addition. They stay across runtime resets: they are code, not state.
    static SystemHandle AddSystem(FramePhase phase, std::function<void()> run, int order = 0);
    static void RemoveSystem(SystemHandle handle);

    // True while Step is running.
    static bool InFrame();
    // The game asks to close; the desktop loop ends after the current frame.
    static void Quit();
    static bool quitRequested();
};

} // namespace engine
