/*
 * Reads tab-separated catalog text into song rows, and keeps their count, the current selection
 * and the player's own song list in step as rows come and go. A table passes a check, has its
 * numeric enumeration cells renamed, its addresses resolved and its unusable rows dropped before
 * it replaces the list. One reserved row is kept aside in state shared by the instances, as tuning
 * for the player's own songs. Playing a song publishes its index, card and tuning to separate
 * assets, and moves the game state last. The asset references come from LoadAuthoring, which has
 * to run before they have any effect.
 */
#include "catalog/ListSongCardAsset.h"

#include <algorithm>
#include <fmt/format.h>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/JsonText.h"
#include "assets/StringAsset.h"
#include "assets/XReaderTable.h"
#include "delivery/ContentAddress.h"
#include "delivery/Ruvo_FileUtils.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {
// One copy serves every instance, so the reserved row found while one list loads is there for
// another; the reset hook empties it with the runtime.
ListSongCardAsset::Shared sharedState;
engine::ResetHook reset([] { sharedState = {}; });

// A reference that is null is skipped, so an entry can leave out assets it has no use for.
template <class A, class V> void Set(A* asset, V value) {
    if (asset != nullptr) asset->Value(std::move(value));
}

// The first address of a row that a network table may not name, or empty when all are fine.
std::string RefusedAddress(const SongCardData& row) {
    // Empty addresses pass, since a row need not fill in all three; the first bad one is enough to
    // refuse the row.
    for (const std::string* url : {&row.songUrl, &row.binUrl, &row.midiUrl})
        if (!url->empty() && !ListSongCardAsset::IsRemoteAddress(*url)) return *url;
    return {};
}
// The table reader knows enumeration cells by member name; the catalog also writes the unlock
// kind and the chart source as numbers ("1" is Star). Numbers in those two columns become names.
template <class E> void NameNumber(std::string& cell) {
    // A cell that already holds a name does not parse as a number and stays as it is. So does a
    // number without a member name, which is left for the reader to judge.
    std::optional<int32_t> number = XReader::ParseInt(XReader::Trim(cell));
    if (!number) return;
    std::string_view name = EnumName(static_cast<E>(*number));
    if (!name.empty()) cell = std::string(name);
}

// Rewrites just the two enumeration columns and copies other cells, tabs and line breaks
// unchanged, so the result lines up with the original table.
std::string NameEnumCells(std::string_view text) {
    std::vector<std::string_view> lines = XReader::Split(text, '\n');
    if (lines.empty()) return std::string(text);
    int typeColumn = -1, contentColumn = -1;
    std::vector<std::string_view> header = XReader::Split(lines[0], '\t');
    // Columns are counted without the empty header cells, to match the reader: for a header of id,
    // an empty cell and type, type is column 1, and cell 1 of each row is the one converted.
    for (size_t i = 0, column = 0; i < header.size(); ++i) {
        std::string_view name = XReader::Trim(header[i]);
        if (name.empty()) continue; // the reader skips empty header cells
        if (name == "type") typeColumn = static_cast<int>(column);
        if (name == "contentType") contentColumn = static_cast<int>(column);
        ++column;
    }
    if (typeColumn < 0 && contentColumn < 0) return std::string(text);
    std::string out;
    // The spare 64 bytes leave room for names longer than the digits they replace.
    out.reserve(text.size() + 64);
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) out += '\n';
        if (l == 0) {
            out += lines[l];
            continue;
        }
        std::vector<std::string_view> cells = XReader::Split(lines[l], '\t');
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) out += '\t';
            std::string cell(cells[c]);
            if (static_cast<int>(c) == typeColumn) NameNumber<SongCardType>(cell);
            if (static_cast<int>(c) == contentColumn) NameNumber<ContentType>(cell);
            out += cell;
        }
    }
    return out;
}
} // namespace

ListSongCardAsset::Shared& ListSongCardAsset::shared() {
    return sharedState;
}

// Gives null for an index outside the list. The pointer leads into the list itself, so it must not
// be kept across an insertion, removal or reload.
const SongCardData* ListSongCardAsset::Item(int32_t index) {
    const std::vector<SongCardData>& list = Value();
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// Replaces a row in place and ignores an index outside the list. The count cannot change here, and
// TriggerChange is not called.
void ListSongCardAsset::Item(int32_t index, SongCardData data) {
    std::vector<SongCardData>& list = Stored();
    if (index >= 0 && index < static_cast<int32_t>(list.size()))
        list[static_cast<size_t>(index)] = std::move(data);
}

int32_t ListSongCardAsset::Count() {
    return static_cast<int32_t>(Value().size());
}

// The list is stored first because Count reads the stored one; the other way round TotalItems
// would get the old length.
void ListSongCardAsset::Value(std::vector<SongCardData> list) {
    AssetT::Value(std::move(list));
    SetSongListCount(Count());
}

void ListSongCardAsset::SetSongListCount(int32_t count) {
    Set(TotalItems, count);
}

bool ListSongCardAsset::IsRemoteAddress(std::string_view url) {
    auto startsNoCase = [&](std::string_view prefix) {
        return url.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsNoCase("http://") || startsNoCase("https://");
}

void ListSongCardAsset::FromCSV(std::string_view text) {
    TryFromCSV(text);
}

// Returns false only for a refused table, and then the list and the reserved row stay as they
// were. Empty text skips the check.
bool ListSongCardAsset::TryFromCSV(std::string_view text) {
    if (!text.empty())
        if (std::optional<std::string> refusal = XReader::TableRefusal<SongCardData>(text, '\t')) {
            engine::Log::Warning("Song catalog refused: " + *refusal);
            return false;
        }
    // A table that cannot be loaded counts as one without rows, so it empties the list.
    std::vector<SongCardData> list =
        XReader::Load<SongCardData>(NameEnumCells(text), '\t').value_or(std::vector<SongCardData>{});
    // Addresses may name the content host by placeholder. Rows keep them filled in, so every
    // download, check and message below sees the address the game really asks.
    for (SongCardData& row : list)
        for (std::string* url : {&row.songUrl, &row.binUrl, &row.midiUrl})
            *url = ContentAddress::Resolve(*url);
    // The first row with an id above 99999 leaves the list and becomes the shared tuning row:
    // 100000 qualifies, 99999 stays a normal song. Without such a row the earlier tuning row is
    // kept.
    auto reserved =
        std::find_if(list.begin(), list.end(), [](const SongCardData& s) { return s.id > 99999; });
    if (reserved != list.end()) {
        sharedState.localSongConfig = std::move(*reserved);
        list.erase(reserved);
    }
    // Has to follow the resolving above, because a placeholder address would not start with http
    // or https. One bad address costs that row, not the table.
    std::erase_if(list, [](const SongCardData& row) {
        std::string refused = RefusedAddress(row);
        if (refused.empty()) return false;
        engine::Log::Warning(
            fmt::format("Catalog song {} refused: its address is not http or https: {}", row.id, refused));
        return true;
    });
    Value(std::move(list));
    return true;
}

// Puts the player's own songs in front of the catalog. Nothing inserted earlier is taken out, so
// this belongs after a fresh load of the catalog; a second call would list the songs twice.
void ListSongCardAsset::UpdateLocalSongList(std::string_view json) {
    if (localSongList == nullptr || enableLocalSong == nullptr || !enableLocalSong->Value() || json.empty())
        return;
    try {
        localSongList->Value(JsonText::Parse(json).get<SongListData>().listSongCard);
    } catch (const std::exception&) {
        // A damaged file of the player's own songs leaves the catalog as it is.
    }
    const std::vector<SongCardData>& local = localSongList->Value();
    if (local.empty()) return;
    std::vector<SongCardData>& list = Stored();
    list.insert(list.begin(), local.begin(), local.end());
    SetSongListCount(Count());
}

void ListSongCardAsset::InsertSong(const SongCardData& data) {
    std::vector<SongCardData>& list = Stored();
    list.insert(list.begin(), data);
    SetSongListCount(Count());
    // The new row pushes the others down by one, so the index follows to stay on the same song.
    // With three songs and index 2, the count is now 4, 2 is below 3, and the index becomes 3. The
    // test also keeps the raised index within the list.
    if (selectedSongIndex != nullptr && selectedSongIndex->Value() < Count() - 1) {
        selectedSongIndex->Value(selectedSongIndex->Value() + 1);
        if (selectedSongCard != nullptr) selectedSongCard->Value(*Item(selectedSongIndex->Value()));
    }
    if (localSongList != nullptr) {
        localSongList->Stored().insert(localSongList->Stored().begin(), data);
        localSongList->SetSongListCount(localSongList->Count());
        localSongList->SaveLocal();
    }
    // Stored is edited in place, so the change is announced by hand, once the count, selection and
    // local list agree.
    TriggerChange();
}

void ListSongCardAsset::RemoveSong(const SongCardData& song) {
    // A copy: the caller may pass an entry of this very list, which the first erase moves.
    const SongCardData data = song;
    // Takes out the first equal row, if there is one; the count is published either way.
    auto removeFrom = [&](ListSongCardAsset& from) {
        std::vector<SongCardData>& list = from.Stored();
        if (auto at = std::find(list.begin(), list.end(), data); at != list.end()) list.erase(at);
        from.SetSongListCount(from.Count());
    };
    removeFrom(*this);
    if (selectedSongIndex != nullptr && selectedSongIndex->Value() > 0) {
        selectedSongIndex->Value(selectedSongIndex->Value() - 1);
        // The shortened list may have no row at the lowered index; the card then keeps its value.
        if (selectedSongCard != nullptr && Item(selectedSongIndex->Value()) != nullptr)
            selectedSongCard->Value(*Item(selectedSongIndex->Value()));
    }
    if (localSongList != nullptr) {
        removeFrom(*localSongList);
        localSongList->SaveLocal();
    }
    TriggerChange();
}

// Writes the list in the same JSON form that UpdateLocalSongList reads, under this asset's cache
// name. An empty list is written too, so removing the last song reaches the disk.
void ListSongCardAsset::SaveLocal() {
    std::string json = nlohmann::json(SongListData{Value()}).dump();
    if (json.empty()) return;
    Ruvo_FileUtils::SaveLocal(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                              Ruvo_FileUtils::getLocalPath(CacheName()));
}

void ListSongCardAsset::PlaySong(int32_t index) {
    if (index >= Count() || index < 0) return;
    engine::Log::Info("Play song: " + std::to_string(index));
    // A copy, so the row stays valid even if something that reacts to the assignments below alters
    // the list.
    const SongCardData chosen = *Item(index);
    Set(selectedSongIndex, index);
    Set(selectedSongCard, chosen);
    OverrideConfig(chosen);
    if (selectedSongCard != nullptr)
        Ruvo_Web::SaveConfig(selectedSongCard->ToJson(), selectedSongCard->CacheName());
    // Comes last, so that whatever reacts to LoadSong finds the index, card and tuning of the new
    // song in place.
    Set(gameState, GameState::LoadSong);
}

void ListSongCardAsset::OverrideConfig(const SongCardData& data) {
    const SongCardData* source = &data;
    // The player's own songs take their tuning from the reserved row, or else from the last row of
    // the list: own songs are inserted at the front, so the end is where catalog rows stand. With
    // neither, the song's own values are used.
    if (data.IsLocalSong()) {
        if (sharedState.localSongConfig) {
            source = &*sharedState.localSongConfig;
        } else if (Count() > 0) {
            source = Item(Count() - 1);
        }
    }
    // Copied because the source may be a row of the list or the shared row, which should not
    // change between the assignments.
    const SongCardData tuning = *source;
    Set(pilarXspace, tuning.pilarXspace);
    Set(pilarZspace, tuning.pilarZspace);
    Set(songMidiMinTimeDistance, tuning.songMidiMinTimeDistance);
    Set(pilarLimitSpaceTime, tuning.pilarLimitSpaceTime);
    Set(pilarLimitSpaceX, tuning.pilarLimitSpaceX);
    Set(songRuntimeMovingTileStart, tuning.songRuntimeMovingTileStart);
    Set(pilarMovingAmplitude, tuning.pilarMovingAmplitude);
    Set(pilarMovingProbFixed, tuning.pilarMovingProbFixed);
    Set(pilarMovingProbMoving, tuning.pilarMovingProbMoving);
    Set(pilarMovingProbRandom, tuning.pilarMovingProbRandom);
    Set(pilarMovingSpeed, tuning.pilarMovingSpeed);
    Set(flyingNotesConfig, tuning.flyingNotes);
    // The table holds a number here; 1 turns it on and any other value turns it off.
    Set(preservePitch, tuning.preservePitch == 1);
    // Speed-ups go to a callback instead of an asset, and come from the same source row as the
    // rest of the tuning.
    if (onSpeedUps) onSpeedUps(tuning.songlistIncreaseSpeed);
}

void ListSongCardAsset::LoadAuthoring(const nlohmann::json& entry) {
    AssetT::LoadAuthoring(entry);
    TotalItems = AssetRegistry::Reference<IntAsset>(entry, "TotalItems");
    pilarXspace = AssetRegistry::Reference<FloatAsset>(entry, "pilarXspace");
    pilarZspace = AssetRegistry::Reference<FloatAsset>(entry, "pilarZspace");
    songMidiMinTimeDistance = AssetRegistry::Reference<FloatAsset>(entry, "songMidiMinTimeDistance");
    pilarLimitSpaceTime = AssetRegistry::Reference<FloatAsset>(entry, "pilarLimitSpaceTime");
    pilarLimitSpaceX = AssetRegistry::Reference<FloatAsset>(entry, "pilarLimitSpaceX");
    songRuntimeMovingTileStart = AssetRegistry::Reference<IntAsset>(entry, "songRuntimeMovingTileStart");
    pilarMovingAmplitude = AssetRegistry::Reference<FloatAsset>(entry, "pilarMovingAmplitude");
    pilarMovingProbFixed = AssetRegistry::Reference<FloatAsset>(entry, "pilarMovingProbFixed");
    pilarMovingProbMoving = AssetRegistry::Reference<FloatAsset>(entry, "pilarMovingProbMoving");
    pilarMovingProbRandom = AssetRegistry::Reference<FloatAsset>(entry, "pilarMovingProbRandom");
    pilarMovingSpeed = AssetRegistry::Reference<FloatAsset>(entry, "pilarMovingSpeed");
    flyingNotesConfig = AssetRegistry::Reference<StringAsset>(entry, "flyingNotesConfig");
    preservePitch = AssetRegistry::Reference<BoolAsset>(entry, "preservePitch");
    // This is another list of the same class, with its own count and cache name, which is why
    // InsertSong and RemoveSong can update and save it separately.
    localSongList = AssetRegistry::Reference<ListSongCardAsset>(entry, "localSongList");
    enableLocalSong = AssetRegistry::Reference<BoolAsset>(entry, "enableLocalSong");
    selectedSongIndex = AssetRegistry::Reference<IntAsset>(entry, "selectedSongIndex");
    selectedSongCard = AssetRegistry::Reference<SongCardAsset>(entry, "selectedSongCard");
    gameState = AssetRegistry::Reference<GameStateAsset>(entry, "gameState");
}
