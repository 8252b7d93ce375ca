#include "catalog/RunResult.h"

#include "assets/IntAsset.h"
#include "catalog/PlayerDataAsset.h"

int32_t RunResult::Store(PlayerDataAsset& player, const std::vector<SongCardData>& catalog) {
    if (stored) return -1;
    stored = true;
    PlayerData& data = player.Data();
    // A chart tried out on its own keeps no record (its diamonds were still collected in play).
    int32_t unlocked = -1;
    if (songId != SongCardData::TryOutId) {
        data.SetData(songId, stars, score);
        unlocked = data.newUnlockedSong(songId, stars, catalog);
    }
    if (diamonds > 0) data.Diamond(data.Diamond() + diamonds);
    player.Save();
    // The live balance follows (its listener finds the record already up to date).
    if (player.playerDiamond != nullptr) player.playerDiamond->Value(data.Diamond());
    return unlocked;
}
