#pragma once
// A time-out measured on the wall clock. Transfers run in real time whatever clock the frames
// follow: on the simulated clock a headless run may pass ten seconds of frames in a few
// milliseconds, which is no time at all for a server to answer.
#include <chrono>
#include <cmath>

class RealTimeDeadline {
public:
    // `seconds` of 0 or less (or not a number) has passed at once; very long waits are capped at
    // a year so the clock arithmetic stays in range.
    explicit RealTimeDeadline(double seconds) {
        constexpr double longest = 365.0 * 24 * 3600;
        double wait = std::isnan(seconds) || seconds < 0 ? 0.0 : std::fmin(seconds, longest);
        end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    }
    bool Passed() const { return Clock::now() >= end; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point end;
};
