#pragma once
// The game's own chart load, for the content tool and benchmarks: the catalogue's level timeline
// rebuilt from a content file through RefreshData, exactly as the song loader does it.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <vector>

#include "gameplay/ListNoteDataAsset.h"

class ChartTimeline {
public:
    // The level timeline of the catalogue, or nullptr (with the registry's warning).
    static ListNoteDataAsset* Asset();
    // Sets endless mode (and, when given, the song's flying-note groups), then builds. Throws what
    // RefreshData throws; a missing timeline asset or an empty build throws std::runtime_error.
    static ListNoteDataAsset& Load(std::span<const uint8_t> content, int32_t bpm, bool endless,
                                   const std::optional<std::string>& flyingNotes = std::nullopt);
    // The same from an own song's beats (its stored analysis).
    static ListNoteDataAsset& LoadLocal(const LocalSongData& song, int32_t bpm, bool endless);
    // The platforms with the song's timing values.
    static nlohmann::json ToJson(ListNoteDataAsset& timeline);
    // Each chart platform's time in seconds from the start of the music file (the timeline's
    // time less the music delay), the first round's, from the first chart platform to the last.
    static std::vector<float> MusicTimes(ListNoteDataAsset& timeline);
    // The platforms that carry the one-, two- and three-star markers: 30 %, 60 % and 100 % of the
    // last chart platform's index, rounded half to even.
    static std::array<int, 3> StarPlatforms(int endNoteIndex);
};
