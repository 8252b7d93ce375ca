#pragma once
// The song catalog: every song the player can choose, the player's own songs first. Read from
// the catalog table at start-up, joined by the saved list of the player's own songs; choosing a
// song copies its level tuning into the shared tuning assets and starts loading it.
//
// A table comes from the network: its rows may name only http or https addresses. A row that
// names anything else (file://, a bare path) is refused with a warning, so a remote table can
// never make the game copy local files; file:// addresses belong to the player's own songs only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetT.h"
#include "assets/XReader.h"
#include "catalog/SongCardAsset.h"
#include "catalog/SongCardData.h"

class BoolAsset;
class FloatAsset;
class GameStateAsset;
class IntAsset;
class StringAsset;

class ListSongCardAsset : public AssetT<std::vector<SongCardData>> {
public:
    using AssetT::AssetT;
    using AssetT::Value;

    static constexpr int32_t localSongID = 100000;
    // Class-wide; a runtime reset starts it afresh.
    struct Shared {
        // The tuning row for the player's own songs, taken out of the last catalog table that had
        // one.
        std::optional<SongCardData> localSongConfig;
    };
    static Shared& shared();

    // Hears the speed-up table of every tuning applied (its songlistIncreaseSpeed text); the
    // composition reads it with ParseSpeedUps and hands the points to the run.
    std::function<void(std::string_view speedUps)> onSpeedUps;

    IntAsset* TotalItems = nullptr;
    FloatAsset* pilarXspace = nullptr;
    FloatAsset* pilarZspace = nullptr;
    FloatAsset* songMidiMinTimeDistance = nullptr;
    FloatAsset* pilarLimitSpaceTime = nullptr;
    FloatAsset* pilarLimitSpaceX = nullptr;
    IntAsset* songRuntimeMovingTileStart = nullptr;
    FloatAsset* pilarMovingAmplitude = nullptr;
    FloatAsset* pilarMovingProbFixed = nullptr;
    FloatAsset* pilarMovingProbMoving = nullptr;
    FloatAsset* pilarMovingProbRandom = nullptr;
    FloatAsset* pilarMovingSpeed = nullptr;
    StringAsset* flyingNotesConfig = nullptr;
    BoolAsset* preservePitch = nullptr;
    ListSongCardAsset* localSongList = nullptr;
    BoolAsset* enableLocalSong = nullptr;
    IntAsset* selectedSongIndex = nullptr;
    SongCardAsset* selectedSongCard = nullptr;
    GameStateAsset* gameState = nullptr;

    // The entry at index, or null outside the list.
    const SongCardData* Item(int32_t index);
    // Replaces the entry at index (in range), without notifying.
    void Item(int32_t index, SongCardData data);
    int32_t Count();
    void Value(std::vector<SongCardData> list) override;
    void SetSongListCount(int32_t count);

    void FromCSV(std::string_view text) override;
    // FromCSV that reports whether it took the text: one that is not a catalog at all (see
    // XReader::TableRefusal) is refused with a warning and changes nothing.
    bool TryFromCSV(std::string_view text);
    void UpdateLocalSongList(std::string_view json);
    void InsertSong(const SongCardData& data);
    void RemoveSong(const SongCardData& data);
    // Writes this list (the player's own songs) to files/<cache name>, whole and atomically.
    void SaveLocal();
    void PlaySong(int32_t index);
    void OverrideConfig(const SongCardData& data);

    // Whether a catalog table may name this address: http or https only.
    static bool IsRemoteAddress(std::string_view url);
    // The speed-up points of a songlistIncreaseSpeed text ("30;0.3;60;0.7").
    // The table ends at the first pair that is not a platform index and a percentage, both >= 0.
    template <class Point> static std::vector<Point> ParseSpeedUps(std::string_view text) {
        std::vector<Point> points;
        std::vector<std::string_view> pieces = XReader::Split(text, ';');
        for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
            std::optional<int32_t> noteIndex = XReader::ParseInt(pieces[i]);
            if (!noteIndex || *noteIndex < 0) break;
            std::optional<float> addPercent = XReader::ParseFloat(pieces[i + 1]);
            if (!addPercent || *addPercent < 0) break;
            points.push_back(Point{*noteIndex, *addPercent});
        }
        return points;
    }

    void LoadAuthoring(const nlohmann::json& entry) override;
};
