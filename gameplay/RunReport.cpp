/*
 * Reduces a run's clock errors, given in seconds, to millisecond statistics, working in place on
 * its own copy.
 */
#include "gameplay/RunReport.h"

#include <algorithm>
#include <cmath>

ClockErrorStats ClockErrorStats::FromSeconds(std::vector<double> errors) {
    ClockErrorStats stats;
    stats.samples = int64_t(errors.size());
    if (errors.empty()) return stats;
    double sum = 0;
    for (double& e : errors) {
        e = std::fabs(e) * 1000;
        sum += e;
    }
    std::sort(errors.begin(), errors.end());
    stats.meanMs = sum / double(errors.size());
    // Nearest-rank percentile.
    const size_t rank = size_t(std::ceil(0.95 * double(errors.size())));
    // Ranks count from 1: 10 samples give ceil(9.5) = 10, so index 9.
    stats.p95Ms = errors[std::clamp<size_t>(rank, 1, errors.size()) - 1];
    stats.maxMs = errors.back();
    return stats;
}
