#pragma once
// One event of a content file track: its timing, its kind and its values.
#include <array>
#include <cstdint>

#include "content/BinaryContentHelper.h"
#include "content/ContentValue.h"

struct BinaryContentEvent {
    // The delta in ticks from the previous event of its track while loading; after the merge, from
    // the previous event of the merged track.
    uint32_t sampleTime = 0;
    uint32_t deltaTime = 0;          // the delta from the previous event of its track, as read
    uint64_t deltaTimeFromStart = 0; // absolute tick in its track
    BinaryContentHelper::MidiMetaEvent midiMetaEvent = BinaryContentHelper::MidiMetaEvent::None;
    BinaryContentHelper::MidiChannelEvent midiChannelEvent = BinaryContentHelper::MidiChannelEvent::None;
    std::array<ContentValue, 5> Parameters{};
    uint8_t parameter1 = 0; // the note number for note events
    uint8_t parameter2 = 0; // the velocity for note events
    uint8_t channel = 0;

    bool isChannelEvent() const { return midiMetaEvent == BinaryContentHelper::MidiMetaEvent::None; }
};
