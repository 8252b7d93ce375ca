/*
 * Provides the A/B draws with one shared generator, built on first use.
 */
#include "abtest/ABRandom.h"

#include <random>

#include "engine/Runtime.h"

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
engine::ResetHook reseed([] { Engine().seed(std::random_device{}()); });
} // namespace

double ABRandom::Uniform(double max) {
    if (max <= 0) return 0;
    // The distribution excludes its upper bound, so the bound is raised to the next double to make
    // max itself reachable.
    return std::uniform_real_distribution<double>(0, std::nextafter(max, max * 2))(Engine());
}

int64_t ABRandom::Below(int64_t maxExclusive) {
    if (maxExclusive <= 0) return 0;
    // This distribution includes both ends, hence the minus one.
    return std::uniform_int_distribution<int64_t>(0, maxExclusive - 1)(Engine());
}

void ABRandom::Seed(uint64_t seed) {
    Engine().seed(seed);
}
