#pragma once
// Everything the game remembers about the player between runs: the diamond balance, per-song
// best score, stars and unlock flag, and the shop items owned or progressed. Entries are only
// ever added, never removed.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "catalog/PlayerSongData.h"
#include "catalog/SongCardData.h"

class PlayerData {
public:
    int32_t Diamond() const { return diamond; }
    void Diamond(int32_t value) { diamond = value; }

    // The song's entry; when there is none, null, or with autoNew a new locked entry.
    PlayerSongData* GetSong(int32_t id, bool autoNew);
    // Best-of: the stored value is raised, never lowered.
    void SetScore(int32_t id, int32_t score);
    void SetStar(int32_t id, int32_t star);
    void SetData(int32_t id, int32_t star, int32_t score);
    void UnlockSong(int32_t id);
    bool isSongUnlock(int32_t id, const std::vector<SongCardData>& catalog);
    // Unlocks the first Star song linked to the finished one; its id, or -1.
    int32_t newUnlockedSong(int32_t songComplete, int32_t star, const std::vector<SongCardData>& catalog);
    int32_t getBestAllScore() const;
    int32_t totalStar() const;
    int32_t totalSong() const;

    bool isBought(int32_t ID);
    bool Selected(int32_t ID);
    int32_t ItemProgress(int32_t ID);
    // Adds the item; an entry that exists already (from video progress) is marked bought instead.
    void AddItem(const PlayerGameItem& item);
    void SetSelected(int32_t ID, bool selected);
    void AddProgress(int32_t ID, int32_t progress, int32_t adPrice);

    const std::vector<PlayerSongData>& songs() const { return lstSongData; }
    const std::vector<PlayerGameItem>& items() const { return gameItemCollection; }

    bool operator==(const PlayerData& other) const {
        return diamond == other.diamond && lstSongData == other.lstSongData &&
               gameItemCollection == other.gameItemCollection;
    }

    friend void to_json(nlohmann::json& j, const PlayerData& data);
    friend void from_json(const nlohmann::json& j, PlayerData& data);

private:
    PlayerGameItem* FindItem(int32_t ID);

    int32_t diamond = 0;
    std::vector<PlayerSongData> lstSongData;
    std::vector<PlayerGameItem> gameItemCollection;
    // Indexes by id, rebuilt from the lists (positions, so they survive the lists growing).
    std::map<int32_t, size_t> songIndex;
    size_t songIndexCount = static_cast<size_t>(-1);
    std::map<int32_t, size_t> itemIndex;
    bool itemIndexBuilt = false;
};
