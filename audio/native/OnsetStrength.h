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
    // Pitch-class profile (12 values, unit length or all 0) every kChromaStep onset frames:
    // where the harmony changes. Chroma frame j sits on onset frame j * kChromaStep.
    static constexpr int kChromaStep = 4;
    std::vector<float> chroma; // 12 per chroma frame
    // Per band from low to high (edges in OnsetStrength.cpp), the band's own rise per frame.
    std::vector<std::vector<float>> bandOnset;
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
    void ChromaFrames();
    void ChromaFrame(const float* samples);

    struct Fft;
    std::unique_ptr<Fft> fft;
    int sampleRate;
    std::vector<float> window, pending;
    std::vector<int> bandOfBin; // -1 for bins outside every band
    int bands = 0;
    std::vector<float> previousLog;
    std::vector<std::vector<float>> bandFlux; // per band, per frame
    std::vector<float> loudness;
    // A longer window resolves the notes of the bass and chords.
    struct ChromaFft;
    std::unique_ptr<ChromaFft> chromaFft;
    std::vector<int> pitchClassOfBin; // -1 outside the notes' range
    std::vector<float> chromaPending; // at half the rate
    float chromaCarry = 0;
    bool hasChromaCarry = false;
    std::vector<float> chroma;
};
