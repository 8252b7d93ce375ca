#pragma once
// Writes an original song from a plan and its seed: chord progression per section, bass, drums,
// a soft arpeggio, and a lead melody built from short motifs with held notes at phrase ends.
#include "tools/demo/Arrangement.h"
#include "tools/demo/SongPlan.h"

class Composer {
public:
    static Arrangement Compose(const SongPlan& song, int ticksPerBeat);

    // Ticks between two notes of a run that a player can still follow, given the song's least
    // distance between platforms: an eighth note when that is slow enough, else a beat or more.
    static uint32_t RunStepTicks(const SongPlan& song, int ticksPerBeat);
};
