#pragma once
// What one finished run leaves in the player's data, stored by the end state (and the result
// screen, which calls the same function): the best score and stars of the song, the star-linked
// song it opens, and the diamonds collected on the track added to the balance. Stored once per
// run; everything goes into one write of the player's record. A card that is no catalog song
// (SongCardData::TryOutId) leaves only its diamonds.
#include <cstdint>
#include <vector>

#include "catalog/SongCardData.h"

class PlayerDataAsset;

struct RunResult {
    int32_t songId = 0;
    int32_t stars = 0;
    int32_t score = 0;
    int32_t diamonds = 0; // collected during the run
    bool stored = false;  // set by Store: a second call changes nothing

    // The id of the song the run opened, or -1.
    int32_t Store(PlayerDataAsset& player, const std::vector<SongCardData>& catalog);
};
