#pragma once
// The desktop front end of the game: the window, the renderer, real sound, the main screens and
// the play scene on screen. A first start goes straight into the first song; after a run (or on
// later starts) the home screen offers the songs. With --record DIR the bot plays the song asked
// for (on a first start after the first song) on a fixed frame clock, silently, and every few
// frames go to DIR as PNG files; with --screenshot
// FILE one picture is taken after N frames and the game ends.
//
//   DesktopOptions desktop;
//   Desktop::AddOptions(cli, desktop);
//   ...
//   if (Desktop::CanOpenWindow(desktop)) return Desktop::Run(desktop);
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ChartCard.h"

namespace CLI {
class App;
}

struct DesktopOptions {
    std::optional<std::string> screenshot; // PNG written after screenshotAfter frames, then quit
    int screenshotAfter = 120;
    std::optional<std::string> recordDir; // the bot's run of one song as PNG frames
    int recordEvery = 30;                 // frames between two recorded pictures (at 60 a second)
    bool bot = false;                     // the bot steers (always when recording)
    int botMiss = -1;                     // the bot lets the ball fall once at this chart platform (from 1)
    uint32_t seed = 1;                    // the run's chance, as headless
    bool botDoublesDiamonds = false;      // the bot watches the result's video for twice the diamonds
    bool botRestarts = false;             // the bot presses Restart at its first revive offer
    int song = 0;                         // catalog song, counted from 1; 0: as a start would
    std::optional<ChartSong> chart;       // a chart tried out on its own, played instead of a song
    int width = 540, height = 960;
    std::optional<long> frames;            // stop after this many frames
    std::optional<std::string> reportPath; // the states, popups and views shown, written at the end
    bool debug = false;                    // the tuning panel opens at the start (F1 shows and hides it)
    std::string tuningPath;                // where the tuning panel saves (--tuning)
    std::function<void()> afterStartUp;    // as GameOptions::afterStartUp
};

class Desktop {
public:
    static void AddOptions(CLI::App& cli, DesktopOptions& options);
    // True when a window can be tried: a display is known, or the run only records pictures
    // (then a virtual display is made when there is none).
    static bool CanOpenWindow(const DesktopOptions& options);
    // Opens the window and plays until it is closed. 1 when no window or renderer starts.
    static int Run(const DesktopOptions& options);
};
