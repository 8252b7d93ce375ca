#pragma once
// Runs the game's frames: on the real clock paced to the display rate, or headless on the
// simulated clock as fast as the machine allows, for a number of frames or seconds.
#include <functional>
#include <optional>

struct GameLoopOptions {
    bool headless = false;
    bool simulatedClock = false;   // headless runs default to the simulated clock
    double step = 1.0 / 60.0;      // simulated seconds per frame, and the real frame pacing
    std::optional<long> frames;    // stop after this many frames
    std::optional<double> seconds; // stop after this much (simulated or real) time
};

class GameLoop {
public:
    explicit GameLoop(GameLoopOptions options);
    // Runs until a limit is reached, the game quits or the process is asked to stop (SIGINT,
    // SIGTERM, SIGHUP), calling afterFrame after each frame. Returns the number of frames run.
    long Run(const std::function<void()>& afterFrame = {});

private:
    GameLoopOptions options;
};
