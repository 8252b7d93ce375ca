#pragma once
// One step of the speed-up table: from this platform index on, the music plays addPercent faster.
#include <cstdint>
#include <nlohmann/json.hpp>

struct IncreaseSpeedData {
    int32_t noteIndex = 0;
    float addPercent = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(IncreaseSpeedData, noteIndex, addPercent)
};
