#pragma once
// One demo song as the composer leaves it: the notes every instrument plays, and the moments a
// player feels in the music, from which the chart is made. Both the music and the chart come
// from this one arrangement, so they cannot drift apart.
#include <cstdint>
#include <vector>

struct ArrangedNote {
    uint32_t tick = 0;
    uint32_t length = 0;
    uint8_t channel = 0; // 9 is the drum kit
    uint8_t pitch = 0;
    uint8_t velocity = 100;
};

// A moment that could become a platform: a melody note, a kick or a snare.
struct FeltMoment {
    uint32_t tick = 0;
    uint32_t heldTicks = 0; // how long the sound is held; long notes come from held melody notes
    int degree = 0;         // scale step of the melody (0 for drums), becomes the chart pitch
    int weight = 1;         // which moment wins when two are too close for the player
    int flyingRun = -1;     // the run this moment belongs to when it is part of a flying group
};

struct Arrangement {
    int ticksPerBeat = 480;
    int bpm = 120;
    uint32_t endTick = 0;          // the last sound has ended here
    std::vector<uint8_t> programs; // program per channel 0 to 8
    std::vector<ArrangedNote> notes;
    std::vector<FeltMoment> moments;

    double SecondsPerTick() const { return 60.0 / bpm / ticksPerBeat; }
};
