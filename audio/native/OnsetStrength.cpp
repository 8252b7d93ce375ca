#include "audio/native/OnsetStrength.h"

#include <algorithm>
#include <cmath>
#include <kissfft/kiss_fftr.h>

namespace {

// Band edges in Hz: bass drum, bass, low and high mids, snare body, cymbals and hi-hats.
constexpr float kBandEdges[] = {30, 120, 300, 700, 1600, 3500, 7000, 12000};
// Log compression: quiet detail still counts, loud peaks do not swamp the rest.
constexpr float kCompression = 1000.f;
constexpr int kMaxBands = static_cast<int>(std::size(kBandEdges)) - 1;
// Harmony: the notes of bass lines and chords, from samples at half the rate (pairs averaged;
// the notes lie far below the new limit) in a window twice the onset window's (about 0.19 s).
constexpr int kChromaWindow = 2048;
constexpr float kLowestNoteHz = 60, kHighestNoteHz = 2000;

} // namespace

struct OnsetStrength::Fft {
    kiss_fftr_cfg plan = kiss_fftr_alloc(kWindow, 0, nullptr, nullptr);
    std::vector<float> in = std::vector<float>(kWindow);
    std::vector<kiss_fft_cpx> out = std::vector<kiss_fft_cpx>(kWindow / 2 + 1);
    ~Fft() { kiss_fftr_free(plan); }
};

struct OnsetStrength::ChromaFft {
    kiss_fftr_cfg plan = kiss_fftr_alloc(kChromaWindow, 0, nullptr, nullptr);
    std::vector<float> window = std::vector<float>(kChromaWindow);
    std::vector<float> in = std::vector<float>(kChromaWindow);
    std::vector<kiss_fft_cpx> out = std::vector<kiss_fft_cpx>(kChromaWindow / 2 + 1);
    ~ChromaFft() { kiss_fftr_free(plan); }
};

OnsetStrength::OnsetStrength(int rate)
    : fft(std::make_unique<Fft>()), sampleRate(rate), chromaFft(std::make_unique<ChromaFft>()) {
    constexpr double kTwoPi = 6.283185307179586;
    window.resize(kWindow);
    float windowSum = 0;
    for (int i = 0; i < kWindow; ++i) {
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * i / kWindow));
        windowSum += window[i];
    }
    // Scaled so a full-scale sine reads about 1 in its bin.
    for (float& w : window)
        w *= 2.f / windowSum;
    bandOfBin.assign(kWindow / 2 + 1, -1);
    const float binHz = static_cast<float>(sampleRate) / kWindow;
    for (int bin = 0; bin <= kWindow / 2; ++bin) {
        const float hz = bin * binHz;
        for (int b = 0; b < kMaxBands; ++b)
            if (hz >= kBandEdges[b] && hz < kBandEdges[b + 1]) bandOfBin[bin] = b;
        bands = std::max(bands, bandOfBin[bin] + 1);
    }
    bandFlux.resize(bands);
    previousLog.assign(kWindow / 2 + 1, 0.f);
    // The first frame is centred on the first sample.
    pending.assign(kWindow / 2, 0.f);

    for (int i = 0; i < kChromaWindow; ++i)
        chromaFft->window[i] = static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * i / kChromaWindow));
    // Bins up to the highest note, or all of them when the file's rate puts that note out of reach.
    pitchClassOfBin.assign(std::min(static_cast<size_t>(kHighestNoteHz * kChromaWindow * 2 / sampleRate) + 1,
                                    static_cast<size_t>(kChromaWindow / 2 + 1)),
                           -1);
    const double chromaBinHz = sampleRate / 2.0 / kChromaWindow;
    for (int bin = 1; bin < static_cast<int>(pitchClassOfBin.size()); ++bin) {
        const double hz = bin * chromaBinHz;
        if (hz < kLowestNoteHz || hz >= kHighestNoteHz) continue;
        const long semitone = std::lround(12 * std::log2(hz / 440.0));
        pitchClassOfBin[bin] = static_cast<int>(((semitone % 12) + 12) % 12);
    }
    chromaPending.assign(kChromaWindow / 2, 0.f);
}

OnsetStrength::~OnsetStrength() = default;

void OnsetStrength::Add(const float* samples, size_t count) {
    pending.insert(pending.end(), samples, samples + count);
    size_t used = 0;
    while (pending.size() - used >= static_cast<size_t>(kWindow)) {
        for (int i = 0; i < kWindow; ++i)
            fft->in[i] = pending[used + i] * window[i];
        Frame();
        used += kHop;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));

    for (size_t i = 0; i < count; ++i) {
        if (hasChromaCarry)
            chromaPending.push_back(0.5f * (chromaCarry + samples[i]));
        else
            chromaCarry = samples[i];
        hasChromaCarry = !hasChromaCarry;
    }
    ChromaFrames();
}

void OnsetStrength::ChromaFrames() {
    constexpr size_t kChromaHop = static_cast<size_t>(kHop) * OnsetEnvelope::kChromaStep / 2;
    size_t used = 0;
    while (chromaPending.size() - used >= static_cast<size_t>(kChromaWindow)) {
        ChromaFrame(chromaPending.data() + used);
        used += kChromaHop;
    }
    chromaPending.erase(chromaPending.begin(), chromaPending.begin() + static_cast<std::ptrdiff_t>(used));
}

void OnsetStrength::ChromaFrame(const float* samples) {
    for (int i = 0; i < kChromaWindow; ++i)
        chromaFft->in[i] = samples[i] * chromaFft->window[i];
    kiss_fftr(chromaFft->plan, chromaFft->in.data(), chromaFft->out.data());
    double classes[12] = {};
    for (int bin = 1; bin < static_cast<int>(pitchClassOfBin.size()); ++bin) {
        const int pitchClass = pitchClassOfBin[bin];
        if (pitchClass < 0) continue;
        const double re = chromaFft->out[bin].r, im = chromaFft->out[bin].i;
        classes[pitchClass] += re * re + im * im;
    }
    // Amplitude per class, scaled to unit length: the harmony, whatever its loudness.
    double length = 0;
    for (double& v : classes) {
        v = std::sqrt(v);
        length += v * v;
    }
    length = std::sqrt(length);
    for (double v : classes)
        chroma.push_back(length > 1e-9 ? static_cast<float>(v / length) : 0.f);
}

void OnsetStrength::Frame() {
    kiss_fftr(fft->plan, fft->in.data(), fft->out.data());
    float rise[kMaxBands] = {};
    int binsInBand[kMaxBands] = {};
    float power = 0;
    for (int bin = 0; bin <= kWindow / 2; ++bin) {
        const float re = fft->out[bin].r, im = fft->out[bin].i;
        const float squared = re * re + im * im;
        power += squared;
        const float compressed = std::log1p(kCompression * std::sqrt(squared));
        const int band = bandOfBin[bin];
        if (band >= 0) {
            rise[band] += std::max(0.f, compressed - previousLog[bin]);
            ++binsInBand[band];
        }
        previousLog[bin] = compressed;
    }
    for (int b = 0; b < bands; ++b)
        bandFlux[b].push_back(binsInBand[b] ? rise[b] / binsInBand[b] : 0.f);
    loudness.push_back(power / (kWindow / 2 + 1));
}

OnsetEnvelope OnsetStrength::Finish() {
    // Let the last samples through a frame too.
    const std::vector<float> tail(kWindow / 2, 0.f);
    Add(tail.data(), tail.size());
    chromaPending.insert(chromaPending.end(), (kChromaWindow - kWindow / 2) / 2, 0.f);
    ChromaFrames();
    OnsetEnvelope envelope;
    envelope.frameRate = static_cast<double>(sampleRate) / kHop;
    // A frame's flux peaks a little before the sound reaches the frame's centre: measured on
    // rendered songs against their notes, a sixteenth of a window (about 3 ms) before.
    envelope.firstFrameTime = -0.0625 * kWindow / sampleRate;
    const size_t frames = loudness.size();
    envelope.onset.assign(frames, 0.f);
    for (const auto& flux : bandFlux) {
        double mean = 0;
        for (float f : flux)
            mean += f;
        mean /= std::max<size_t>(1, frames);
        if (mean <= 1e-9) continue; // a silent band adds nothing
        const float scale = static_cast<float>(1.0 / (mean * bands));
        for (size_t i = 0; i < frames; ++i)
            envelope.onset[i] += flux[i] * scale;
    }
    // The first frame rises from nothing; it says nothing about the music.
    if (!envelope.onset.empty()) envelope.onset[0] = 0;
    envelope.loudness = std::move(loudness);
    envelope.chroma = std::move(chroma);
    for (auto& flux : bandFlux)
        if (!flux.empty()) flux[0] = 0;
    envelope.bandOnset = std::move(bandFlux);
    return envelope;
}
