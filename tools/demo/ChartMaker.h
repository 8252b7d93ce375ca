#pragma once
// Turns an arrangement into the song's chart: the `Advanced` band follows what a player feels
// (melody first, then kick and snare), never two platforms closer than the song's least
// distance, long notes on held melody notes and flying groups over the marked runs; the `Easy`
// band keeps the on-beat platforms of that at twice the distance.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo/Arrangement.h"
#include "tools/demo/SongPlan.h"

struct ChartNote {
    uint32_t tick = 0;
    uint32_t length = 0; // above the reader's long-note limit for a long note, else short
    uint8_t pitch = 0;
    int weight = 0;
    int flyingRun = -1;
};

struct Chart {
    static constexpr uint8_t AdvancedLowest = 96, EasyLowest = 72;
    static constexpr uint32_t ShortTicks = 60;     // below the reader's 86-tick long-note limit
    std::vector<ChartNote> advanced, easy;         // in time order, never overlapping
    std::vector<std::pair<int, int>> flyingGroups; // first and last platform index of each group

    // The catalog's flying-notes cell: "[12,15],[40,41]".
    std::string FlyingNotesText() const;
};

class ChartMaker {
public:
    static Chart Make(const Arrangement& arrangement, const SongPlan& song);
    // The chart as a plain MIDI file: a tempo track and one track per band.
    static std::vector<uint8_t> ChartMidi(const Arrangement& arrangement, const Chart& chart,
                                          const std::string& title);
    // The tempo the chart file carries, microseconds per quarter note.
    static uint32_t MicrosecondsPerBeat(int bpm) { return 60000000u / static_cast<uint32_t>(bpm); }
};
