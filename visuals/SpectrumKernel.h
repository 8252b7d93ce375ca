#pragma once
// The sound the game plays, as numbers the decoration can follow: every frame the kernel reads
// the spectrum of the engine's audio output (channel 0, Blackman-Harris window, 1,024 bins from
// 0 Hz to half the sample rate) into one class-wide array. Everything that goes through the
// mixer is in it: the music, the menu music, previews and effects, in the window and in
// headless runs alike (their hand-driven device renders the same mix).
//
// The followers read one bin of it, their "channel", and call it a beat when the bin is loud
// enough for their sensitivity: spects[channel] × threshold ≥ sensibility.
//
//   root->AddComponent<SpectrumKernel>();              // once in the scene
//   if (SpectrumKernel::IsBeat(4, 0.15f)) pulse();
#include <cstdint>
#include <vector>

#include "engine/Component.h"

class SpectrumKernel : public engine::Component {
public:
    static constexpr int kBins = 1024;

    struct State {
        // Empty until a kernel is created; kBins magnitudes after.
        std::vector<float> spects;
        float threshold = 3.0f;
        // The output frame count the array was taken at: no new output, no new transform.
        uint64_t takenAt = ~uint64_t{0};
    };
    static State& state();
    static const std::vector<float>& spects() { return state().spects; }
    static float threshold() { return state().threshold; }
    static void threshold(float value) { state().threshold = value; }
    // The bin's magnitude, 0 for a bin outside the array (or before any kernel).
    static float Bin(int channel);
    static bool IsBeat(int channel, float sensibility) { return Bin(channel) * threshold() >= sensibility; }

    SpectrumKernel();
    void Update() override;
};
