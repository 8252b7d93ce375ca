#pragma once
// One stretch of output handed to a generator on the audio callback.
#include <cstdint>
#include <functional>

namespace engine {

struct AudioBlock {
    float* samples;      // interleaved, zeroed before the call; the generator writes its sound
    int frames;          // frames in this block
    int channels;        // device channels
    int sampleRate;      // device rate (Hz)
    uint64_t firstFrame; // index of the block's first frame in everything the device was given
};

// Runs on the audio callback: must not lock, allocate or block.
using AudioGenerator = std::function<void(const AudioBlock&)>;

} // namespace engine
