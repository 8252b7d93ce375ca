#pragma once
// The player's progress on one song, and one shop item the player has touched.
#include <cstdint>

#include "assets/Fields.h"

struct PlayerSongData {
    int32_t id = 0;
    int32_t score = 0;
    int32_t star = 0;
    bool isUnlock = false;
    bool operator==(const PlayerSongData&) const = default;
};
ORBALO_FIELDS(PlayerSongData, id, score, star, isUnlock)

struct PlayerGameItem {
    int32_t ID = 0;
    int32_t progress = 0;
    bool isBought = false;
    bool selected = false;
    bool operator==(const PlayerGameItem&) const = default;
};
ORBALO_FIELDS(PlayerGameItem, ID, progress, isBought, selected)
