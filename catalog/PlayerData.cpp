/*
 * Reads, writes and updates the player's diamonds, song progress and shop items. Song changes go
 * through GetSong and item changes through FindItem, both of which look up an id in a map of list
 * positions built on demand from the saved lists. The maps are not part of the JSON. The pointers
 * they return point into the vectors, so they hold only until an entry is added. Unlock questions
 * combine the player's entry with the catalog passed in by the caller.
 */
#include "catalog/PlayerData.h"

#include <algorithm>

#include "assets/Fields.h"
#include "engine/Log.h"

void to_json(nlohmann::json& j, const PlayerData& data) {
    j = nlohmann::json{{"diamond", data.diamond},
                       {"lstSongData", data.lstSongData},
                       {"gameItemCollection", data.gameItemCollection}};
}

void from_json(const nlohmann::json& j, PlayerData& data) {
    if (!j.is_object()) throw std::invalid_argument("player data needs a JSON object");
    // Reads into a fresh object, so a throw on a malformed field leaves data untouched. A key that
    // is absent keeps its default, as does a list that is null.
    PlayerData read;
    if (auto it = j.find("diamond"); it != j.end()) Fields::ReadField(*it, read.diamond);
    if (auto it = j.find("lstSongData"); it != j.end() && !it->is_null()) it->get_to(read.lstSongData);
    if (auto it = j.find("gameItemCollection"); it != j.end() && !it->is_null())
        it->get_to(read.gameItemCollection);
    // Replacing the whole object also puts both lookup maps back to their unbuilt state, so no
    // position from the old lists survives.
    data = std::move(read);
}

PlayerSongData* PlayerData::GetSong(int32_t id, bool autoNew) {
    // The list size tells whether the map is stale. The count starts at the largest size_t, so the
    // first call builds the map even for an empty list.
    if (songIndexCount != lstSongData.size()) {
        songIndex.clear();
        for (size_t i = 0; i < lstSongData.size(); ++i)
            songIndex.emplace(lstSongData[i].id, i); // the first entry of an id wins
        songIndexCount = lstSongData.size();
    }
    if (auto it = songIndex.find(id); it != songIndex.end()) return &lstSongData[it->second];
    if (!autoNew) return nullptr;
    lstSongData.push_back(PlayerSongData{id, 0, 0, false});
    // Map and count are kept in step with the new entry, which spares the next call a rebuild.
    songIndex.emplace(id, lstSongData.size() - 1);
    songIndexCount = lstSongData.size();
    return &lstSongData.back();
}

void PlayerData::SetScore(int32_t id, int32_t score) {
    PlayerSongData* song = GetSong(id, true);
    song->score = std::max(song->score, score);
}

void PlayerData::SetStar(int32_t id, int32_t star) {
    PlayerSongData* song = GetSong(id, true);
    song->star = std::max(song->star, star);
}

void PlayerData::SetData(int32_t id, int32_t star, int32_t score) {
    GetSong(id, true);
    SetScore(id, score);
    SetStar(id, star);
}

// Walks the list instead of using the map, because the map reaches only the first entry of a
// repeated id and here every one of them is unlocked. A song without an entry gets a new one.
void PlayerData::UnlockSong(int32_t id) {
    bool found = false;
    for (PlayerSongData& song : lstSongData)
        if (song.id == id) found = song.isUnlock = true;
    if (!found) GetSong(id, true)->isUnlock = true;
}

bool PlayerData::isSongUnlock(int32_t id, const std::vector<SongCardData>& catalog) {
    auto entry =
        std::find_if(catalog.begin(), catalog.end(), [&](const SongCardData& s) { return s.id == id; });
    // An id the catalog does not hold is locked, even if the player has an unlocked entry for it.
    if (entry == catalog.end()) return false;
    if (entry->type == SongCardType::Open) return true;
    // A stored unlock flag outranks the rule of the song's type. The lookup adds no entry, so
    // asking never changes the data.
    if (const PlayerSongData* own = GetSong(id, false); own != nullptr && own->isUnlock) return true;
    switch (entry->type) {
    case SongCardType::Reward:
    case SongCardType::Diamond:
        return false;
    case SongCardType::Star: {
        // Opens with two stars or more on the linked song: 1 star gives false, 2 gives true. A
        // linked song without an entry counts as not played.
        const PlayerSongData* linked = GetSong(entry->unlockSongIdLink, false);
        return linked != nullptr && linked->star > 1;
    }
    default:
        return true;
    }
}

int32_t PlayerData::newUnlockedSong(int32_t songComplete, int32_t star,
                                    const std::vector<SongCardData>& catalog) {
    // The same threshold of two stars as in isSongUnlock.
    if (star <= 1) return -1;
    for (const SongCardData& entry : catalog) {
        if (entry.type != SongCardType::Star || entry.unlockSongIdLink != songComplete) continue;
        PlayerSongData* song = GetSong(entry.id, true);
        // The search ends at the first linked song even when it is already unlocked, so finishing
        // a song again reports nothing new.
        if (song->isUnlock) return -1;
        song->isUnlock = true;
        return entry.id;
    }
    return -1;
}

int32_t PlayerData::getBestAllScore() const {
    int32_t best = 0;
    for (const PlayerSongData& song : lstSongData)
        best = std::max(best, song.score);
    return best;
}

int32_t PlayerData::totalStar() const {
    int32_t total = 0;
    for (const PlayerSongData& song : lstSongData)
        total += song.star;
    return total;
}

// Counts entries, including locked ones that GetSong added.
int32_t PlayerData::totalSong() const {
    return static_cast<int32_t>(lstSongData.size());
}

PlayerGameItem* PlayerData::FindItem(int32_t ID) {
    if (!itemIndexBuilt) {
        itemIndexBuilt = true;
        // For a repeated ID the first entry keeps its place in the map and later ones are only
        // logged. AddItem extends the map afterwards, so it is built once per loaded object.
        for (size_t i = 0; i < gameItemCollection.size(); ++i)
            if (!itemIndex.emplace(gameItemCollection[i].ID, i).second)
                engine::Log::Warning("Dupplicated item with ID: " + std::to_string(gameItemCollection[i].ID));
    }
    auto it = itemIndex.find(ID);
    return it == itemIndex.end() ? nullptr : &gameItemCollection[it->second];
}

bool PlayerData::isBought(int32_t ID) {
    const PlayerGameItem* item = FindItem(ID);
    return item != nullptr && item->isBought;
}

bool PlayerData::Selected(int32_t ID) {
    const PlayerGameItem* item = FindItem(ID);
    return item != nullptr && item->selected;
}

int32_t PlayerData::ItemProgress(int32_t ID) {
    const PlayerGameItem* item = FindItem(ID);
    return item == nullptr ? 0 : item->progress;
}

void PlayerData::AddItem(const PlayerGameItem& item) {
    // Flags are merged with or, so an item once bought or selected is not reset by this call. The
    // stored progress stays and the progress passed in is ignored.
    if (PlayerGameItem* existing = FindItem(item.ID)) {
        existing->isBought = existing->isBought || item.isBought;
        existing->selected = existing->selected || item.selected;
        return;
    }
    gameItemCollection.push_back(item);
    // The FindItem call above has already built the map, so adding this one position keeps it
    // complete.
    itemIndex.emplace(item.ID, gameItemCollection.size() - 1);
}

void PlayerData::SetSelected(int32_t ID, bool selected) {
    if (PlayerGameItem* item = FindItem(ID)) item->selected = selected;
}

// Progress adds up until it reaches adPrice. With adPrice 3 and steps of 1, the stored progress
// goes 1, 2, 3 and the third call marks the item bought. A first step that already covers the
// price creates the item as bought.
void PlayerData::AddProgress(int32_t ID, int32_t progress, int32_t adPrice) {
    if (PlayerGameItem* item = FindItem(ID)) {
        item->progress += progress;
        if (item->progress >= adPrice) item->isBought = true;
        return;
    }
    AddItem(PlayerGameItem{ID, progress, progress >= adPrice, false});
}
