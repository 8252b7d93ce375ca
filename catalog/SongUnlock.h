#pragma once
// The lock rules of the catalog, one per lock kind: an Open song plays; a Star song opens when its
// linked song has earned more than one star; a Reward song opens after a rewarded video; a
// Diamond song is bought for its price. What the song list asks before it plays a song, and what
// opens a song once the player has paid.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/SongCardData.h"

class PlayerDataAsset;

enum class SongAccess { Playable, NeedsStars, NeedsVideo, NeedsDiamonds };

class SongUnlock {
public:
    static SongAccess AccessOf(PlayerDataAsset& player, const SongCardData& song,
                               const std::vector<SongCardData>& catalog);
    // A player-readable reason the song cannot be played yet (empty when it can).
    static std::string WhyLocked(PlayerDataAsset& player, const SongCardData& song,
                                 const std::vector<SongCardData>& catalog);
    // Takes the song's price off the balance and opens it, saved at once; false (nothing changes)
    // when the balance is short or the song is not sold for diamonds.
    static bool Buy(PlayerDataAsset& player, const SongCardData& song);
    // Opens a Reward song once its video has granted the reward, saved at once.
    static void RewardVideoWatched(PlayerDataAsset& player, const SongCardData& song);
};
