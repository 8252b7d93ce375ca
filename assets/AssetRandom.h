#pragma once
// The random source of the list shuffles. Seeded from the system at start and on every runtime
// reset; tests and replays may seed it.
#include <cstdint>

class AssetRandom {
public:
    // A uniform integer in [0, maxExclusive); 0 when maxExclusive is 0 or less.
    static int64_t Below(int64_t maxExclusive);
    static void Seed(uint64_t seed);
};
