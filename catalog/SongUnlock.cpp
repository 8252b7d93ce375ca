/*
 * Decides whether a player may play a song and performs the two ways of opening one that write to
 * the player's record. The readable reason is built from the access check itself, so the two
 * agree. Opening a song changes the record first, then saves it.
 */
#include "catalog/SongUnlock.h"

#include <fmt/format.h>

#include "assets/IntAsset.h"
#include "catalog/PlayerDataAsset.h"

SongAccess SongUnlock::AccessOf(PlayerDataAsset& player, const SongCardData& song,
                                const std::vector<SongCardData>& catalog) {
    // The record is asked before the lock kind, so a Diamond song it reports as unlocked is
    // Playable whatever its price.
    if (song.IsLocalSong() || player.Data().isSongUnlock(song.id, catalog)) return SongAccess::Playable;
    switch (song.type) {
    case SongCardType::Star:
        return SongAccess::NeedsStars;
    case SongCardType::Reward:
        return SongAccess::NeedsVideo;
    case SongCardType::Diamond:
        return SongAccess::NeedsDiamonds;
    default:
        return SongAccess::Playable;
    }
}

std::string SongUnlock::WhyLocked(PlayerDataAsset& player, const SongCardData& song,
                                  const std::vector<SongCardData>& catalog) {
    switch (AccessOf(player, song, catalog)) {
    case SongAccess::NeedsStars: {
        // The id stands in for the title when the catalog holds no such song.
        std::string linked = std::to_string(song.unlockSongIdLink);
        for (const SongCardData& other : catalog)
            if (other.id == song.unlockSongIdLink) linked = other.title;
        return fmt::format("{} opens with two stars on {}", song.title, linked);
    }
    case SongAccess::NeedsVideo:
        return song.title + " opens after a rewarded video";
    case SongAccess::NeedsDiamonds:
        return fmt::format("{} costs {} diamonds (the balance holds {})", song.title, song.diamondPrice,
                           player.Data().Diamond());
    default:
        return {};
    }
}

bool SongUnlock::Buy(PlayerDataAsset& player, const SongCardData& song) {
    // A balance equal to the price is enough: 50 diamonds buy a song priced 50 and leave 0.
    if (song.type != SongCardType::Diamond || player.Data().Diamond() < song.diamondPrice) return false;
    PlayerData& data = player.Data();
    data.Diamond(data.Diamond() - song.diamondPrice);
    data.UnlockSong(song.id);
    player.Save();
    // playerDiamond may be null; the record is already saved by then.
    if (player.playerDiamond != nullptr) player.playerDiamond->Value(data.Diamond());
    return true;
}

void SongUnlock::RewardVideoWatched(PlayerDataAsset& player, const SongCardData& song) {
    if (song.type != SongCardType::Reward) return;
    player.Data().UnlockSong(song.id);
    player.Save();
}
