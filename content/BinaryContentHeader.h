#pragma once
// The header chunk of a content file.
#include <cstdint>

#include "content/BinaryContentHelper.h"

struct BinaryContentHeader {
    int32_t deltaTicksPerQuarterNote = 0;
    BinaryContentHelper::MidiFormat MidiFormat = BinaryContentHelper::MidiFormat::SingleTrack;
    BinaryContentHelper::MidiTimeFormat TimeFormat = BinaryContentHelper::MidiTimeFormat::TicksPerBeat;

    // Keeps the present format unless the value is 0, 1 or 2.
    void setMidiFormat(int32_t format) {
        if (uint32_t(format) <= 2) MidiFormat = BinaryContentHelper::MidiFormat(format);
    }
};
