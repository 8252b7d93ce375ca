// Arbitrary bytes into the player's real saved record, as the start-up reads it from the
// configuration store: the record reader, then what the game asks of the data at once (totals,
// unlocks, items) and the text it saves again. A damaged record is refused (no data, a reason);
// nothing may escape or crash, and whatever is read must write back out and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/PlayerDataAsset.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string error;
    std::optional<PlayerData> read =
        PlayerDataAsset::ReadRecord(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!read) return 0;
    PlayerData& player = *read;
    (void)player.totalStar();
    (void)player.totalSong();
    (void)player.getBestAllScore();
    for (const PlayerGameItem& item : std::vector<PlayerGameItem>(player.items()))
        (void)player.isBought(item.ID);
    if (!player.songs().empty()) player.SetData(player.songs().front().id, 3, 1);
    const std::string saved = nlohmann::json(player).dump();
    std::optional<PlayerData> again = PlayerDataAsset::ReadRecord(saved, error);
    if (!again || nlohmann::json(*again).dump() != saved) std::abort();
    return 0;
}
