#include "audio/native/BeatTracker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

// The frame of the strongest onset within a couple of frames of `frame`.
long TopNear(const std::vector<float>& onset, double frame) {
    const auto frames = static_cast<long>(onset.size());
    const long t = std::clamp(std::lround(frame), 0L, frames - 1);
    long top = t;
    for (long d = -2; d <= 2; ++d)
        if (t + d > 0 && t + d < frames - 1 && onset[t + d] > onset[top]) top = t + d;
    return top;
}

// Each beat moves onto the top of its onset peak, found within a couple of frames and
// interpolated between frames.
void OntoPeaks(const std::vector<float>& onset, std::vector<double>& beats) {
    const auto frames = static_cast<long>(onset.size());
    for (double& beat : beats) {
        const long top = TopNear(onset, beat);
        if (top <= 0 || top >= frames - 1) continue;
        const double a = onset[top - 1], b = onset[top], c = onset[top + 1];
        const double curve = a - 2 * b + c;
        beat = static_cast<double>(top) + (curve < 0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0.0);
    }
}

// Stretches of the chain that keep one phase: [first, last) beat indices. A stretch ends where
// the chain slips, at a spacing well off the usual one or at a few spacings that add up to a
// good part of a beat.
std::vector<std::pair<size_t, size_t>> Stretches(const std::vector<double>& beats) {
    std::vector<std::pair<size_t, size_t>> stretches;
    if (beats.size() < 2) return stretches;
    std::vector<double> gaps;
    for (size_t i = 1; i < beats.size(); ++i)
        gaps.push_back(beats[i] - beats[i - 1]);
    std::vector<double> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double usual = sorted[sorted.size() / 2];
    size_t first = 0;
    for (size_t i = 0; i < gaps.size(); ++i) {
        double drift = 0;
        for (size_t j = i; j < std::min(gaps.size(), i + 4); ++j) {
            drift += gaps[j] - usual;
            if (std::abs(drift) > 0.25 * usual) break;
        }
        if (std::abs(gaps[i] - usual) > 0.15 * usual || std::abs(drift) > 0.25 * usual) {
            stretches.emplace_back(first, i + 1);
            first = i + 1;
        }
    }
    stretches.emplace_back(first, beats.size());
    return stretches;
}

// Beats closer than half a usual spacing to the one before are dropped: where a stretch moved,
// its first beat can land next to the last of the stretch before.
void DropCrowded(std::vector<double>& beats, double period) {
    std::sort(beats.begin(), beats.end());
    std::vector<double> kept;
    for (double b : beats)
        if (kept.empty() || b - kept.back() >= 0.5 * period) kept.push_back(b);
    beats = std::move(kept);
}

} // namespace

std::vector<double> BeatTracker::Track(const std::vector<float>& onset, double period) {
    const auto frames = static_cast<long>(onset.size());
    if (period < 2 || frames < 2 * period) return {};
    // Onsets scaled to unit spread, so the tightness means the same in loud and quiet songs.
    double mean = std::accumulate(onset.begin(), onset.end(), 0.0) / static_cast<double>(frames);
    double spread = 0;
    for (float o : onset)
        spread += (o - mean) * (o - mean);
    spread = std::sqrt(spread / static_cast<double>(frames));
    if (spread <= 0) return {};
    // Smoothed a little, so a beat a frame off its onset still scores.
    const int half = std::max(1, static_cast<int>(std::lround(period / 32)));
    std::vector<double> local(onset.size(), 0.0);
    for (long t = 0; t < frames; ++t) {
        double sum = 0, weights = 0;
        for (int d = -2 * half; d <= 2 * half; ++d) {
            if (t + d < 0 || t + d >= frames) continue;
            const double w =
                std::exp(-0.5 * (d / static_cast<double>(half)) * (d / static_cast<double>(half)));
            sum += w * onset[t + d];
            weights += w;
        }
        local[t] = sum / weights / spread;
    }

    // Best chain score ending with a beat at t, and the beat before it.
    std::vector<double> score(local);
    std::vector<long> previous(onset.size(), -1);
    const auto nearest = static_cast<long>(std::lround(period / 2));
    const auto farthest = static_cast<long>(std::lround(period * 2));
    std::vector<double> penalty(farthest + 1, 0.0);
    for (long gap = nearest; gap <= farthest; ++gap) {
        const double l = std::log(gap / period);
        penalty[gap] = kTightness * l * l;
    }
    for (long t = nearest; t < frames; ++t) {
        double best = -1e300;
        long from = -1;
        for (long gap = nearest; gap <= std::min(farthest, t); ++gap) {
            const double s = score[t - gap] - penalty[gap];
            if (s > best) {
                best = s;
                from = t - gap;
            }
        }
        if (from >= 0 && best > 0) {
            score[t] += best;
            previous[t] = from;
        }
    }
    // The chain ends on the best score in the last period.
    long last = frames - 1;
    for (long t = frames - 1; t >= std::max(0L, frames - static_cast<long>(period)); --t)
        if (score[t] > score[last]) last = t;
    std::vector<double> beats;
    for (long t = last; t >= 0; t = previous[t])
        beats.push_back(static_cast<double>(t));
    std::reverse(beats.begin(), beats.end());

    OntoPeaks(onset, beats);
    return beats;
}

namespace {

// Running sums of the pitch-class profiles, so the profile over any window costs two lookups.
class ProfileSums {
public:
    ProfileSums(const std::vector<float>& chroma, int chromaStep)
        : step(chromaStep), frames(static_cast<long>(chroma.size() / 12)),
          sums(static_cast<size_t>(frames + 1) * 12, 0.0) {
        for (long f = 0; f < frames; ++f)
            for (int k = 0; k < 12; ++k)
                sums[(f + 1) * 12 + k] = sums[f * 12 + k] + chroma[f * 12 + k];
    }

    // Mean change of the harmony at the beats: 1 - cosine of the profiles over the half beat
    // after and the half beat before each beat. Beats too near an end or beside silence do not
    // count.
    double MeanChange(const std::vector<double>& beats, double period) const {
        const long half = std::max(1L, std::lround(period / 2 / step));
        double change = 0;
        int counted = 0;
        for (double beat : beats) {
            const long at = std::lround(beat / step);
            if (at - half < 0 || at + half > frames) continue;
            double dot = 0, before2 = 0, after2 = 0;
            for (int k = 0; k < 12; ++k) {
                const double before = sums[at * 12 + k] - sums[(at - half) * 12 + k];
                const double after = sums[(at + half) * 12 + k] - sums[at * 12 + k];
                dot += before * after;
                before2 += before * before;
                after2 += after * after;
            }
            if (before2 <= 0 || after2 <= 0) continue;
            change += 1 - dot / std::sqrt(before2 * after2);
            ++counted;
        }
        return counted ? change / counted : 0;
    }

private:
    int step;
    long frames;
    std::vector<double> sums;
};

} // namespace

std::vector<double> BeatTracker::OnTheHarmony(const std::vector<double>& beats, double period,
                                              const std::vector<float>& chroma, int chromaStep) {
    if (beats.size() < 4) return beats;
    const ProfileSums profiles(chroma, chromaStep);
    // Each stretch of one phase is judged alone: a song can move its accents from one section
    // to the next, and the chain can slip to the off-beat in one of them.
    std::vector<double> placed;
    placed.reserve(beats.size() + 1);
    for (const auto& [first, last] : Stretches(beats)) {
        const std::vector<double> stretch(beats.begin() + static_cast<long>(first),
                                          beats.begin() + static_cast<long>(last));
        if (stretch.size() < kLeastStretchBeats) {
            placed.insert(placed.end(), stretch.begin(), stretch.end());
            continue;
        }
        std::vector<double> between;
        if (first == 0) between.push_back(stretch[0] - (stretch[1] - stretch[0]) / 2);
        for (size_t i = 1; i < stretch.size(); ++i)
            between.push_back((stretch[i - 1] + stretch[i]) / 2);
        between.push_back(stretch.back() + (stretch.back() - stretch[stretch.size() - 2]) / 2);
        const double onBeats = profiles.MeanChange(stretch, period);
        const double offBeats = profiles.MeanChange(between, period);
        // Music without chords (drums, clicks) changes its pitch classes by chance alone.
        const bool offTheHarmony =
            offBeats > kOffbeatHarmonyRatio * onBeats && offBeats - onBeats >= kLeastHarmonyGain;
        for (double b : offTheHarmony ? between : stretch)
            if (b >= 0) placed.push_back(b);
    }
    DropCrowded(placed, period);
    return placed;
}

namespace {

// Onsets at the beats and at a third, a half and two thirds of the way to the next beat.
struct Subdivisions {
    double atBeat = 0, third = 0, half = 0, twoThirds = 0;
};
Subdivisions Measure(const std::vector<double>& beats, const std::vector<float>& onset) {
    Subdivisions s;
    const auto strongest = [&](double frame) { return onset[TopNear(onset, frame)]; };
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        const double gap = beats[i + 1] - beats[i];
        s.atBeat += strongest(beats[i]);
        s.third += strongest(beats[i] + gap / 3);
        s.half += strongest(beats[i] + gap / 2);
        s.twoThirds += strongest(beats[i] + 2 * gap / 3);
    }
    return s;
}

} // namespace

std::vector<double> BeatTracker::OnTheSwing(std::vector<double> beats, const std::vector<float>& onset,
                                            double period) {
    if (beats.size() < 4) return beats;
    Subdivisions s = Measure(beats, onset);
    // Swung eighths run long-short: the beat, then the off-beat two thirds of the way on. In
    // swinging music the chain is tracked again on onsets that count only where no stronger
    // one follows a third of a beat later, which the swung off-beats always have.
    const double swung = std::max(s.third, s.twoThirds), straight = std::min(s.third, s.twoThirds);
    if (swung > kSwingGate * straight && swung > s.half) {
        std::vector<float> beforeShort(onset.size(), 0.f);
        const auto third = static_cast<long>(std::lround(period / 3));
        for (size_t t = 0; t < onset.size(); ++t) {
            const double later = onset[TopNear(onset, static_cast<double>(t + third))];
            beforeShort[t] = static_cast<float>(std::max(0.0, onset[t] - later));
        }
        std::vector<double> retracked = Track(beforeShort, period);
        if (retracked.size() >= 4) {
            OntoPeaks(onset, retracked);
            beats = std::move(retracked);
            s = Measure(beats, onset);
        }
    }
    // Beats followed by a strong onset a third of the way on, nearly as strong as their own and
    // far stronger than anything two thirds on, sit on the off-beats; judged stretch by stretch.
    std::vector<double> placed;
    placed.reserve(beats.size() + 1);
    for (const auto& [first, last] : Stretches(beats)) {
        const std::vector<double> stretch(beats.begin() + static_cast<long>(first),
                                          beats.begin() + static_cast<long>(last));
        const Subdivisions m =
            stretch.size() >= kLeastStretchBeats ? Measure(stretch, onset) : Subdivisions{};
        if (stretch.size() < kLeastStretchBeats || m.third <= kSwingRatio * m.twoThirds ||
            m.third <= m.half || m.third <= 0.5 * m.atBeat) {
            placed.insert(placed.end(), stretch.begin(), stretch.end());
            continue;
        }
        std::vector<double> shifted;
        if (first == 0) shifted.push_back(stretch[0] - 2 * (stretch[1] - stretch[0]) / 3);
        for (size_t i = 0; i + 1 < stretch.size(); ++i)
            shifted.push_back(stretch[i] + (stretch[i + 1] - stretch[i]) / 3);
        shifted.push_back(stretch.back() + (stretch.back() - stretch[stretch.size() - 2]) / 3);
        OntoPeaks(onset, shifted);
        for (double b : shifted)
            if (b >= 0) placed.push_back(b);
    }
    DropCrowded(placed, period);
    return placed;
}
