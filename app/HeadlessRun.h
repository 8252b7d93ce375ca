#pragma once
// A whole run without a window: the play scene on the simulated clock, the music on the real
// native back end (or the chart's own notes through the MIDI player), rendered by hand in step
// with the clock, a player (the bot or auto-play) and the revive offer answered by the caller
// (taken while revives remain, unless told otherwise). Ends at the result screen (or a frame limit) and
// reports the run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/IncreaseSpeedData.h"
#include "gameplay/RunReport.h"
#include "localsongs/LocalSongData.h"

class PlayScene;

struct HeadlessRunOptions {
    std::vector<uint8_t> chart;             // the encrypted content file
    std::optional<LocalSongData> localSong; // an own song: its beats instead of a chart
    int32_t bpm = 0;
    std::optional<std::string> music;       // a music file; none: the chart's notes through the MIDI player
    bool silent = false;                    // no music player at all: the clock runs on frame time alone
    std::optional<std::string> flyingNotes; // the song's flying-note groups (the catalogue's text)
    std::optional<float> minTimeDistance;   // the song's least time between platforms
    bool bot = true;                        // steer with the bot
    bool autoplay = false;                  // every platform counts as landed
    bool endless = false;
    int32_t maxRevives = -1; // -1: the catalogue's value
    // Seconds per frame, asked before every frame (frame number from 0); none: 1/60 s.
    std::function<double(int64_t frame)> frameTime;
    int64_t maxFrames = 0; // 0: as long as the song needs (plus a margin)
    // Scripted moments, each at the first frame the ball stands on that platform (-1: never).
    int pauseAtPlatform = -1; // hold (pause) for one second, then play on
    bool replay = false;      // at the end, play once more from the pre-run screen (the music seeks to 0)
    int missAtPlatform = -1;  // the bot lets go of the steering until the ball has died
    bool steer = true;        // false: nobody steers at all (neither bot nor finger)
    std::optional<std::vector<IncreaseSpeedData>> speedUps; // replaces the speed-up table
    // Answers each revive offer: true revives (paid), false ends the run; none: always taken.
    std::function<bool()> takeRevive;
    uint32_t seed = 1;
    // Called after every frame, for checks and figures.
    std::function<void(const PlayScene& scene, int64_t frame)> onFrame;
};

class HeadlessRun {
public:
    // Plays the run; the asset registry must be loaded and an audio device must not be open.
    static RunReport Play(const HeadlessRunOptions& options);
    // Frame times for a run: `step` seconds each, or, with jitterMs, drawn evenly between its
    // two ends (milliseconds), the same draws for the same seed.
    static std::function<double(int64_t)>
    FrameTimes(double step, std::optional<std::pair<double, double>> jitterMs, uint32_t seed);
};
