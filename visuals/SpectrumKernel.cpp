/*
 * Copies the audio output's spectrum into one class-wide array, at most once for a given
 * delivered-frame count, so static readers can look up a bin without holding a kernel.
 */
#include "visuals/SpectrumKernel.h"

#include "engine/Runtime.h"
#include "engine/audio/AudioDevice.h"

namespace {

SpectrumKernel::State kernelState;
engine::ResetHook resetKernel([] { kernelState = {}; });

} // namespace

SpectrumKernel::State& SpectrumKernel::state() {
    return kernelState;
}

float SpectrumKernel::Bin(int channel) {
    const std::vector<float>& s = kernelState.spects;
    return channel >= 0 && channel < static_cast<int>(s.size()) ? s[static_cast<size_t>(channel)] : 0.0f;
}

SpectrumKernel::SpectrumKernel() {
    kernelState.spects.assign(kBins, 0.0f);
    // The all-ones count stands for no reading yet, so the first Update fetches even while zero
    // frames have been delivered.
    kernelState.takenAt = ~uint64_t{0};
}

void SpectrumKernel::Update() {
    const uint64_t delivered = engine::AudioDevice::DeliveredFrames();
    if (delivered == kernelState.takenAt && kernelState.spects.size() == kBins) return;
    kernelState.takenAt = delivered;
    kernelState.spects.resize(kBins);
    engine::AudioDevice::GetSpectrumData(kernelState.spects.data(), kBins);
}
