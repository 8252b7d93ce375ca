#include "audio/native/TempoEstimator.h"

#include <algorithm>
#include <cmath>
#include <kissfft/kiss_fftr.h>
#include <numeric>

namespace {

// Autocorrelation of the mean-free signal through the FFT, divided by the number of products
// at each lag (so long lags are not punished for the song's end) and by the zero lag.
std::vector<double> Autocorrelation(const std::vector<float>& signal, size_t maxLag) {
    const size_t n = signal.size();
    size_t size = 2;
    while (size < 2 * n)
        size *= 2;
    const double mean = std::accumulate(signal.begin(), signal.end(), 0.0) / static_cast<double>(n);
    std::vector<float> in(size, 0.f);
    for (size_t i = 0; i < n; ++i)
        in[i] = static_cast<float>(signal[i] - mean);
    std::vector<kiss_fft_cpx> spectrum(size / 2 + 1);
    kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr);
    kiss_fftr_cfg inverse = kiss_fftr_alloc(static_cast<int>(size), 1, nullptr, nullptr);
    kiss_fftr(forward, in.data(), spectrum.data());
    for (auto& c : spectrum) {
        c.r = c.r * c.r + c.i * c.i;
        c.i = 0;
    }
    kiss_fftri(inverse, spectrum.data(), in.data());
    kiss_fftr_free(forward);
    kiss_fftr_free(inverse);
    std::vector<double> ac(std::min(maxLag + 1, n), 0.0);
    if (in[0] <= 0) return ac;
    for (size_t lag = 0; lag < ac.size(); ++lag)
        ac[lag] = in[lag] / static_cast<double>(n - lag) / (in[0] / static_cast<double>(n));
    return ac;
}

double At(const std::vector<double>& ac, double lag) {
    if (lag < 0 || lag >= static_cast<double>(ac.size() - 1)) return 0;
    const auto i = static_cast<size_t>(lag);
    const double f = lag - static_cast<double>(i);
    return ac[i] * (1 - f) + ac[i + 1] * f;
}

// The strongest autocorrelation within a frame of `lag`: rounding of onset frames smears a peak.
double Peak(const std::vector<double>& ac, double lag) {
    double best = At(ac, lag);
    for (double d : {-1.0, -0.5, 0.5, 1.0})
        best = std::max(best, At(ac, lag + d));
    return best;
}

// Evidence for a beat period: the period itself and its multiples (beats group into twos and
// fours, the bar). The half period is left out: off-beat eighths are as loud as the beats in
// much music, and counting them pulls fast songs down to half their tempo.
// A period at which the music itself hardly repeats is no beat, whatever its multiples show
// (a click every second has nothing every half second).
double Salience(const std::vector<double>& ac, double lag) {
    constexpr double kLeastOwnRepetition = 0.1;
    const double own = Peak(ac, lag);
    if (own < kLeastOwnRepetition) return 0;
    return own + 0.5 * Peak(ac, 2 * lag) + 0.25 * Peak(ac, 4 * lag);
}

// How strongly the onsets pulse at each frequency: the magnitude spectrum of the mean-free onset
// signal in Hann windows a few bars long (a second apart), and at each frequency the median over
// the windows, so an intro, a break or a bridge without drums does not outweigh the song. Zero
// padding to eight times the window keeps the bins a fraction of a bpm apart.
class PulseSpectrum {
public:
    // Frequencies above `highestBpm` are never asked for and not kept.
    PulseSpectrum(const std::vector<float>& onset, double frameRate, double highestBpm)
        : frameRate(frameRate) {
        constexpr double kWindowSeconds = 8;
        const size_t length = std::min(onset.size(), static_cast<size_t>(kWindowSeconds * frameRate));
        const auto hop = std::max<size_t>(1, static_cast<size_t>(frameRate));
        size = 2;
        while (size < 8 * length)
            size *= 2;
        if (length < 2) return;
        const size_t bins = std::min(
            size / 2 + 1, static_cast<size_t>(highestBpm / 60.0 / frameRate * static_cast<double>(size)) + 2);
        const double mean =
            std::accumulate(onset.begin(), onset.end(), 0.0) / static_cast<double>(onset.size());
        std::vector<float> window(length), in(size, 0.f);
        constexpr double kTwoPi = 6.283185307179586;
        for (size_t i = 0; i < length; ++i)
            window[i] = static_cast<float>(
                0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(length)));
        std::vector<kiss_fft_cpx> spectrum(size / 2 + 1);
        std::vector<float> magnitudes; // window by window, `bins` each
        kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr);
        for (size_t start = 0; start + length <= onset.size(); start += hop) {
            for (size_t i = 0; i < length; ++i)
                in[i] = static_cast<float>(onset[start + i] - mean) * window[i];
            kiss_fftr(forward, in.data(), spectrum.data());
            for (size_t k = 0; k < bins; ++k)
                magnitudes.push_back(std::hypot(spectrum[k].r, spectrum[k].i));
        }
        kiss_fftr_free(forward);
        const size_t windows = magnitudes.size() / bins;
        std::vector<float> column(windows);
        magnitude.resize(bins);
        for (size_t k = 0; k < bins; ++k) {
            for (size_t w = 0; w < windows; ++w)
                column[w] = magnitudes[w * bins + k];
            const auto middle = column.begin() + static_cast<std::ptrdiff_t>(windows / 2);
            std::nth_element(column.begin(), middle, column.end());
            magnitude[k] = *middle;
        }
    }
    // The pulse strength at a tempo, interpolated between the spectrum's bins.
    double At(double bpm) const {
        const double bin = bpm / 60.0 / frameRate * static_cast<double>(size);
        if (bin < 0 || bin + 1 >= static_cast<double>(magnitude.size())) return 0;
        const auto i = static_cast<size_t>(bin);
        const double f = bin - static_cast<double>(i);
        return magnitude[i] * (1 - f) + magnitude[i + 1] * f;
    }

private:
    double frameRate;
    size_t size = 0;
    std::vector<double> magnitude;
};

// Evidence for a tempo from the pulse spectrum: the frequencies at which music with that beat
// pulses, from the two-beat level through the beat to its eighths and sixteenths. A tempo and
// its double share three of these; what parts them is the double's sixteenths against the
// tempo's two-beat level, and music seldom pulses faster than sixteenths of its beat.
double Pulse(const PulseSpectrum& spectrum, double bpm) {
    return spectrum.At(0.5 * bpm) + spectrum.At(bpm) + spectrum.At(2 * bpm) + spectrum.At(4 * bpm);
}

} // namespace

TempoEstimator::Estimate TempoEstimator::Find(const std::vector<float>& onset, double frameRate) {
    Estimate estimate;
    const double longestLag = 60.0 * frameRate / kMinBpm;
    if (onset.size() < 4 * static_cast<size_t>(longestLag / 4 + 1)) return estimate;
    const auto ac = Autocorrelation(onset, static_cast<size_t>(4 * longestLag) + 2);
    const PulseSpectrum pulses(onset, frameRate, 4 * kMaxBpm);
    double best = 0;
    for (double bpm = kMinBpm; bpm <= kMaxBpm; bpm *= 1.002) {
        const double lag = 60.0 * frameRate / bpm;
        const double octaves = std::log2(bpm / kPriorCentreBpm) / kPriorWidthOctaves;
        const double score = Salience(ac, lag) * std::pow(Pulse(pulses, bpm), kPulseWeight) *
                             std::exp(-0.5 * octaves * octaves);
        if (score > best) {
            best = score;
            estimate.periodFrames = lag;
        }
    }
    if (estimate.periodFrames > 0) estimate.salience = std::clamp(Peak(ac, estimate.periodFrames), 0.0, 1.0);
    return estimate;
}
