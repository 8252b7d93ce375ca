#pragma once
// Plays an arrangement through the General MIDI bank with the software synthesizer, sample by
// sample and without a sound card, so the same arrangement always gives the same samples.
#include <functional>
#include <string>
#include <vector>

#include "tools/demo/Arrangement.h"

struct Pcm {
    static constexpr int SampleRate = 44100;
    std::vector<float> left, right;
    double Seconds() const { return static_cast<double>(left.size()) / SampleRate; }
};

class SynthRenderer {
public:
    using Progress = std::function<void(double fraction)>;

    // Throws std::runtime_error when the synthesizer library or the bank cannot be loaded.
    explicit SynthRenderer(std::string soundFontPath);

    // The whole song plus `tailSeconds` for the reverb to fade, peak-normalised to -1 dBFS.
    Pcm Render(const Arrangement& arrangement, double tailSeconds, const Progress& progress = {}) const;

    // Sample index of a tick: the same tempo the chart file carries, so the two agree exactly.
    static long SampleOf(const Arrangement& arrangement, uint32_t tick);

private:
    std::string soundFontPath;
};
