#pragma once
// The game items table as a shared asset: read from its tab-separated text (header row of field
// names; theme ids separated by ","), looked up by item id.
#include <map>
#include <string_view>

#include "assets/AssetT.h"
#include "items/GameItemData.h"

class GameItemAsset : public AssetT<GameItemCollection> {
public:
    using AssetT::AssetT;
    using AssetT::Value;

    // Reads the table; a text that gives no rows is reported and changes nothing.
    void FromString(std::string_view text) override;
    // Like FromString; false when the text was refused.
    bool TryFromString(std::string_view text);
    void Value(GameItemCollection value) override;

    const GameItemData* GetItem(int32_t id);
    // The Shop_Theme items by id.
    const std::map<int32_t, const GameItemData*>& GetThemeData();
    bool loaded() { return !Value().list.empty(); }
    // Catalogue key "table": the built-in table (a resources/ path) the asset starts from.
    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    void BuildMaps();
    std::map<int32_t, const GameItemData*> byId;
    std::map<int32_t, const GameItemData*> themes;
    bool mapsBuilt = false;
};
