#pragma once
// One event of a content file track: its timing, its kind and its values.
#include <array>
#include <cstdint>

#include "content/BinaryContentHelper.h"
#include "content/ContentValue.h"

// The five untyped values of an event, read as Parameters[i]. A chart holds hundreds of thousands
// of channel events whose values are a few bytes each, so those are kept inline; the rarer values
// that need more (texts, tempos, bends) live in an array the content file owns.
class EventParameters {
public:
    static constexpr size_t Count = 5;

    ContentValue operator[](size_t i) const {
        if (stored != nullptr) return i < Count ? (*stored)[i] : ContentValue();
        return i < smallCount ? ContentValue::Integer(small[i]) : ContentValue();
    }
    size_t size() const { return Count; }

    // Up to three small integers, in order.
    void SetSmall(std::initializer_list<uint8_t> values) {
        smallCount = 0;
        for (uint8_t v : values)
            if (smallCount < small.size()) small[smallCount++] = v;
    }
    // Values held elsewhere; the array must outlive the event (the content file keeps both).
    void SetStored(const std::array<ContentValue, Count>* values) { stored = values; }

private:
    const std::array<ContentValue, Count>* stored = nullptr;
    std::array<uint8_t, 3> small{};
    uint8_t smallCount = 0;
};

struct BinaryContentEvent {
    // The delta in ticks from the previous event of its track while loading; after the merge, from
    // the previous event of the merged track.
    uint32_t sampleTime = 0;
    uint32_t deltaTime = 0;          // the delta from the previous event of its track, as read
    uint64_t deltaTimeFromStart = 0; // absolute tick in its track
    BinaryContentHelper::MidiMetaEvent midiMetaEvent = BinaryContentHelper::MidiMetaEvent::None;
    BinaryContentHelper::MidiChannelEvent midiChannelEvent = BinaryContentHelper::MidiChannelEvent::None;
    EventParameters Parameters;
    uint8_t parameter1 = 0; // the note number for note events
    uint8_t parameter2 = 0; // the velocity for note events
    uint8_t channel = 0;

    bool isChannelEvent() const { return midiMetaEvent == BinaryContentHelper::MidiMetaEvent::None; }
};
