#pragma once
// One track of a content file, or the merged track of all of them.
#include <cstdint>
#include <string>
#include <vector>

#include "content/BinaryContentEvent.h"

struct BinaryContentTrack {
    uint32_t notesPlayed = 0;             // note-on events read (velocity 0 included)
    uint64_t totalTime = 0;               // sum of the events' sampleTime
    std::vector<uint8_t> programs{0};     // programs used on channels other than 9
    std::vector<uint8_t> drumPrograms{0}; // programs used on channel 9
    // Events in order. They belong to the content file, and the merged track shares them with the
    // tracks they came from.
    std::vector<BinaryContentEvent*> midiEvents;
    std::string trackName, lyricText, markerText; // the last text of each kind seen
};
