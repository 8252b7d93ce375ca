#pragma once
// Encodes rendered songs as constant-bit-rate MP3 with the LAME encoder library, with the
// encoder's info frame in front so that players skip the encoder's start-up delay and the
// music's time 0 is the song's first sample.
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/demo/SynthRenderer.h"

class Mp3Encoder {
public:
    // Throws std::runtime_error when the encoder library is missing or refuses the settings.
    // The encoder fills shared tables on its first start; call this once on one thread before
    // encoding on several.
    static void Prepare();
    static std::vector<uint8_t> Encode(const Pcm& pcm, int kilobitsPerSecond,
                                       const std::function<void(double)>& progress = {});
};
