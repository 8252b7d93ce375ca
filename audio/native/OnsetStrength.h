#pragma once
// How strongly new sounds start, frame by frame: the log-compressed spectrum's rise (spectral
// flux) summed in a few frequency bands, each band weighed equally, so a soft hi-hat counts
// beside a loud bass. Fed with mono samples at the analysis rate, block by block.
#include <cstddef>
#include <memory>
#include <vector>

struct OnsetEnvelope {
    double frameRate = 0;        // frames per second
    double firstFrameTime = 0;   // seconds of frame 0's onset instant
    std::vector<float> onset;    // rise of the sound per frame, 0 and up
    std::vector<float> loudness; // mean power per frame (linear)
    double Time(double frame) const { return firstFrameTime + frame / frameRate; }
};

class OnsetStrength {
public:
    static constexpr int kWindow = 1024;
    static constexpr int kHop = 256;

    explicit OnsetStrength(int sampleRate);
    ~OnsetStrength();
    OnsetStrength(const OnsetStrength&) = delete;
    OnsetStrength& operator=(const OnsetStrength&) = delete;

    void Add(const float* samples, size_t count);
    // Ends the signal: the band fluxes, each scaled to the same mean, summed.
    OnsetEnvelope Finish();

private:
    void Frame();

    struct Fft;
    std::unique_ptr<Fft> fft;
    int sampleRate;
    std::vector<float> window, pending;
    std::vector<int> bandOfBin; // -1 for bins outside every band
    int bands = 0;
    std::vector<float> previousLog;
    std::vector<std::vector<float>> bandFlux; // per band, per frame
    std::vector<float> loudness;
};
