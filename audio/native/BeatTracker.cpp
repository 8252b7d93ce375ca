#include "audio/native/BeatTracker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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

    // Each beat moves onto the top of its onset peak, found within a couple of frames and
    // interpolated between frames.
    for (double& beat : beats) {
        auto t = static_cast<long>(beat);
        long top = t;
        for (long d = -2; d <= 2; ++d)
            if (t + d > 0 && t + d < frames - 1 && onset[t + d] > onset[top]) top = t + d;
        if (top <= 0 || top >= frames - 1) continue;
        const double a = onset[top - 1], b = onset[top], c = onset[top + 1];
        const double curve = a - 2 * b + c;
        beat = static_cast<double>(top) + (curve < 0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0.0);
    }
    return beats;
}
