#include "app/GameLoop.h"

#include <chrono>
#include <thread>

#include "app/StopSignals.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"

// The stop signals are caught from the moment the loop exists, so a stop asked for while the
// game still starts up is not lost.
GameLoop::GameLoop(GameLoopOptions opts) : options(opts) {
    StopSignals::Install();
}

long GameLoop::Run(const std::function<void()>& afterFrame) {
    if (options.simulatedClock)
        engine::Time::UseSimulatedClock(options.step);
    else
        engine::Time::UseRealClock();

    using Clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::duration<double>(options.step);
    auto nextFrame = Clock::now();
    long frames = 0;
    while (!StopSignals::Requested() && !engine::Engine::quitRequested() && !engine::Input::quitRequested()) {
        if (options.frames && frames >= *options.frames) break;
        if (options.seconds && engine::Time::realtimeSinceStartupAsDouble() >= *options.seconds) break;
        engine::Engine::Step();
        ++frames;
        if (afterFrame) afterFrame();
        if (!options.simulatedClock) {
            // Pace real-clock frames; a late frame does not make the next ones rush.
            nextFrame += std::chrono::duration_cast<Clock::duration>(frameBudget);
            auto now = Clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = now;
        }
    }
    return frames;
}
