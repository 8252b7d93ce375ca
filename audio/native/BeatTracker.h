#pragma once
// Places beats that follow the music: dynamic programming picks the chain of frames with the
// strongest onsets whose spacings stay close to the beat period, so the chain bends with a
// performer's tempo and skips over quiet bars without losing the phase.
#include <vector>

class BeatTracker {
public:
    // Beat frames (fractional, refined on the onset peaks), in order. `period` in frames.
    static std::vector<double> Track(const std::vector<float>& onset, double period);
    // How much a spacing away from the period costs, against the onsets (scaled to unit spread).
    static constexpr double kTightness = 100;
};
