// Arbitrary bytes into the readers of the player's saved records: JSON text into a record with
// the shapes player data holds (numbers, texts, switches, lists, nested records, named members),
// and the binary record form the download cache keeps beside it. A damaged record is refused
// (a JSON error, or no record with a warning); nothing else may escape, and whatever is read
// must write back out.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "assets/Fields.h"
#include "assets/JsonText.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/Log.h"

namespace {

enum class SongState : int32_t { Locked, Open, Played };

struct SongProgress {
    int32_t songId = 0;
    int32_t bestScore = 0;
    int32_t stars = 0;
    SongState state = SongState::Locked;
};
ORBALO_FIELDS(SongProgress, songId, bestScore, stars, state)

struct SavedPlayer {
    int32_t diamonds = 0;
    int32_t revives = 0;
    float musicVolume = 1;
    bool vibration = true;
    std::string selectedTheme;
    std::vector<int32_t> unlockedThemes;
    std::vector<SongProgress> songs;
    std::vector<std::string> seenPopups;
};
ORBALO_FIELDS(SavedPlayer, diamonds, revives, musicVolume, vibration, selectedTheme, unlockedThemes, songs,
              seenPopups)

} // namespace

ORBALO_ENUM_NAMES(SongState, Locked, Open, Played)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] & 1) {
        const Ruvo_FileUtils::Bytes bytes(rest.begin(), rest.end());
        if (auto record = Ruvo_FileUtils::ByteArrayToObject<SavedPlayer>(&bytes))
            (void)Ruvo_FileUtils::ObjectToByteArray(&*record);
        return 0;
    }
    try {
        nlohmann::json json =
            JsonText::Parse(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
        SavedPlayer player = json.get<SavedPlayer>();
        (void)nlohmann::json(player).dump();
    } catch (const nlohmann::json::exception&) {
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
