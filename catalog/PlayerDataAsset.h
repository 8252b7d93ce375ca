#pragma once
// The shared holder of the player's data. Restored once at start-up from the configuration
// store and written back whole (atomically) at every moment that changes it, in two
// generations: the record (`config/<cache name>_1`) and the previous good one beside it
// (`..._1.previous`). A stored record that cannot be read is never overwritten in place: it is
// moved aside and reported, and the previous one is restored; only when both are damaged does
// the player go on from the starting values.
#include <optional>
#include <string>
#include <string_view>

#include "assets/AssetT.h"
#include "catalog/PlayerData.h"

class IntAsset;

class PlayerDataAsset : public AssetT<PlayerData> {
public:
    using AssetT::AssetT;
    using AssetT::Value;

    // The live balance the rest of the game reads and changes.
    IntAsset* playerDiamond = nullptr;
    // The sound effect played when the balance grows.
    std::string addDiamondAudio;

    // The data itself, for changes that are followed by Save().
    PlayerData& Data() { return Stored(); }

    void FromJson(std::string_view json) override;
    void RuntimeInit() override;
    void OnDiamondChanged(int32_t value);
    bool isBought(int32_t ID) { return Data().isBought(ID); }
    bool Selected(int32_t ID) { return Data().Selected(ID); }
    int32_t ItemProgress(int32_t ID) { return Data().ItemProgress(ID); }
    // Writes the data's JSON to the configuration store; false (logged) when it failed.
    bool Save();

    // Start-up: the saved record when there is a readable one, else the previous one, else the
    // starting values; a damaged record is moved aside first. Ends with RuntimeInit either way.
    void Restore();
    // A stored record's text as player data, or nothing with `error` saying why.
    static std::optional<PlayerData> ReadRecord(std::string_view text, std::string& error);

    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    // One generation of the stored record; `damaged` when it is there but cannot be read.
    std::optional<PlayerData> ReadGeneration(bool previous, bool& damaged);
    bool storedRecordGood = false;
};
