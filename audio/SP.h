#pragma once
// The game's binding of the native music library (playback with speed control, seeking,
// position, beat detection).
#include <cstdint>
#include <nlohmann/json.hpp>

class SP {
public:
    // Result of beat detection.
    struct BeatInfo {
        int32_t bpm = 0;        // beats per minute
        float duration = 0;     // milliseconds
        float firstBeat = 0;    // seconds; always 0
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(BeatInfo, bpm, duration, firstBeat)
    };
};
