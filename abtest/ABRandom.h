#pragma once
// The random source of the A/B draws: seeded from the system at start and on every runtime
// reset; tests seed it to make a draw repeatable.
#include <cstdint>

class ABRandom {
public:
    // Uniform in [0, max] (both ends included).
    static double Uniform(double max);
    // Uniform integer in [0, maxExclusive); 0 when maxExclusive is 0 or less.
    static int64_t Below(int64_t maxExclusive);
    static void Seed(uint64_t seed);
};
