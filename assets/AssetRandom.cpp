/*
 * Keeps one generator for all draws, built on first use so that the reset hook can reach it
 * whatever the initialisation order.
 */
#include "assets/AssetRandom.h"

#include <random>

#include "engine/Runtime.h"

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
engine::ResetHook reset([] { Generator().seed(std::random_device{}()); });
} // namespace

int64_t AssetRandom::Below(int64_t maxExclusive) {
    if (maxExclusive <= 0) return 0;
    // Both bounds are inclusive, hence the minus one: 5 gives 0 to 4.
    return std::uniform_int_distribution<int64_t>(0, maxExclusive - 1)(Generator());
}

void AssetRandom::Seed(uint64_t seed) {
    Generator().seed(seed);
}
