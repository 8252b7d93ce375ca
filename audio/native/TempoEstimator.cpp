#include "audio/native/TempoEstimator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <kissfft/kiss_fftr.h>
#include <numeric>
#include <utility>

#include "audio/native/BeatTracker.h"
#include "audio/native/OnsetStrength.h"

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

// How strongly a band repeats within the beat (anywhere from a third to two thirds of it, so
// straight and swung eighths both count), against its repetition at the beat itself.
double WithinBeatRepetition(const std::vector<float>& band, double lag) {
    const auto ac = Autocorrelation(band, static_cast<size_t>(lag) + 3);
    constexpr int kSteps = 40;
    double within = -1e300;
    for (int i = 0; i < kSteps; ++i)
        within = std::max(within, At(ac, lag * (0.3 + 0.4 * i / (kSteps - 1))));
    constexpr double kLeastBeatRepetition = 0.05;
    return within / std::max(Peak(ac, lag), kLeastBeatRepetition);
}

// The mean pitch-class profile of the chroma frames from onset frame `from` to `to`, unit length.
std::array<double, 12> MeanProfile(const std::vector<float>& chroma, double from, double to) {
    const auto frames = static_cast<long>(chroma.size() / 12);
    const long a = std::clamp(std::lround(from / OnsetEnvelope::kChromaStep), 0L, frames);
    const long b = std::clamp(std::lround(to / OnsetEnvelope::kChromaStep), 0L, frames);
    std::array<double, 12> mean{};
    for (long f = a; f < b; ++f)
        for (int k = 0; k < 12; ++k)
            mean[k] += chroma[static_cast<size_t>(f) * 12 + static_cast<size_t>(k)];
    double norm = 0;
    for (double m : mean)
        norm += m * m;
    norm = std::max(std::sqrt(norm), 1e-9);
    for (double& m : mean)
        m /= norm;
    return mean;
}

double Change(const std::array<double, 12>& a, const std::array<double, 12>& b) {
    double cosine = 0;
    for (int k = 0; k < 12; ++k)
        cosine += a[k] * b[k];
    return 1 - cosine;
}

// The chords' change from beat to beat (1 - cosine of the mean profiles of neighbouring beats),
// and how much of it falls on the strongest phase of every fourth beat: 1 when all change
// comes at the same point of a four-beat cycle, a quarter when it comes anywhere.
double FourBeatChangeShare(const std::vector<float>& chroma, const std::vector<double>& beats) {
    std::vector<std::array<double, 12>> segments;
    for (size_t i = 0; i + 1 < beats.size(); ++i)
        segments.push_back(MeanProfile(chroma, beats[i], beats[i + 1]));
    constexpr size_t kCycle = 4;
    if (segments.size() < 2 * kCycle + 1) return 1.0 / kCycle;
    const size_t changes = (segments.size() - 1) / kCycle * kCycle;
    std::array<double, kCycle> perPhase{};
    for (size_t i = 0; i < changes; ++i)
        perPhase[i % kCycle] += Change(segments[i + 1], segments[i]);
    const double total = std::accumulate(perPhase.begin(), perPhase.end(), 0.0);
    // Music without chords (drums, a click) changes by rounding noise only: no phase is preferred.
    constexpr double kLeastChangePerBeat = 0.001;
    if (total < kLeastChangePerBeat * static_cast<double>(changes)) return 1.0 / kCycle;
    return *std::max_element(perPhase.begin(), perPhase.end()) / total;
}

double Prior(double bpm) {
    const double octaves =
        std::log2(bpm / TempoEstimator::kPriorCentreBpm) / TempoEstimator::kPriorWidthOctaves;
    return std::exp(-0.5 * octaves * octaves);
}

} // namespace

TempoEstimator::Estimate TempoEstimator::Find(const OnsetEnvelope& envelope) {
    Estimate estimate;
    const std::vector<float>& onset = envelope.onset;
    const double frameRate = envelope.frameRate;
    const double longestLag = 60.0 * frameRate / kMinBpm;
    if (onset.size() < 4 * static_cast<size_t>(longestLag / 4 + 1)) return estimate;
    const auto ac = Autocorrelation(onset, static_cast<size_t>(4 * longestLag) + 2);
    const PulseSpectrum pulses(onset, frameRate, 4 * kMaxBpm);
    std::vector<double> bpms, scores; // without the prior
    double best = 0, bestBpm = 0;
    for (double bpm = kMinBpm; bpm <= kMaxBpm; bpm *= 1.002) {
        const double lag = 60.0 * frameRate / bpm;
        const double score = Salience(ac, lag) * std::pow(Pulse(pulses, bpm), kPulseWeight);
        bpms.push_back(bpm);
        scores.push_back(score);
        if (score * Prior(bpm) > best) {
            best = score * Prior(bpm);
            bestBpm = bpm;
        }
    }
    if (best <= 0) return estimate;
    estimate.periodFrames = 60.0 * frameRate / bestBpm;

    // The best score (without the prior) within 3 % of a tempo, and where it lies.
    const auto near = [&](double target) {
        double at = 0, top = 0;
        for (size_t i = 0; i < bpms.size(); ++i)
            if (bpms[i] > target / 1.03 && bpms[i] < target * 1.03 && scores[i] > top) {
                top = scores[i];
                at = bpms[i];
            }
        return std::pair{at, top};
    };
    // Half the tempo, where the music says that the beat found is its eighth note.
    const size_t bands = envelope.bandOnset.size();
    const auto [halfBpm, halfScore] = near(bestBpm / 2);
    if (halfScore > 0 && bands >= 2 && !envelope.chroma.empty()) {
        const double period = estimate.periodFrames, halfPeriod = 60.0 * frameRate / halfBpm;
        std::vector<double> beats = BeatTracker::Track(onset, period);
        std::vector<double> halfBeats = BeatTracker::Track(onset, halfPeriod);
        constexpr size_t kFewestBeats = 8;
        if (beats.size() >= kFewestBeats && halfBeats.size() >= kFewestBeats) {
            const double trail = std::log(halfScore * Prior(halfBpm) / best);
            const double subdivision = 0.5 * (WithinBeatRepetition(envelope.bandOnset[bands - 1], period) +
                                              WithinBeatRepetition(envelope.bandOnset[bands - 2], period));
            const double barChange =
                FourBeatChangeShare(envelope.chroma, halfBeats) - FourBeatChangeShare(envelope.chroma, beats);
            const double score = kHalvingBias + kHalvingTrailWeight * trail +
                                 kHalvingSubdivisionWeight * subdivision +
                                 kHalvingBarChangeWeight * barChange;
            if (score > 0) {
                estimate.periodFrames = halfPeriod;
                beats = std::move(halfBeats);
            }
        }
        estimate.beats = std::move(beats);
    }
    estimate.salience = std::clamp(Peak(ac, estimate.periodFrames), 0.0, 1.0);
    return estimate;
}
