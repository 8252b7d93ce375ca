#pragma once
// The player data's shop-item operations: buying an item (free, for diamonds, or one rewarded
// video at a time), selecting the owned themes, and counting the themes the selection provides.
// A shared asset bound to the player data, the game items table and the theme list.
#include <cstdint>
#include <functional>
#include <vector>

#include "assets/Asset.h"
#include "engine/Event.h"

class GameItemAsset;
class IRewardVideo;
class ListThemeAsset;
class PlayerDataAsset;

class PlayerDataItems : public Asset {
public:
    using Asset::Asset;
    PlayerDataAsset* playerData = nullptr;
    GameItemAsset* asset = nullptr;
    IRewardVideo* rewardAdsHelper = nullptr;
    ListThemeAsset* listTheme = nullptr;

    int32_t cacheAdProductID = 0;
    std::function<void(bool)> cacheOnProductBoughtComplete;
    // Told when an item costs more diamonds than the player has (the message popup listens).
    engine::Event<> notEnoughDiamonds;

    void BuyItem(int32_t ID, std::function<void(bool)> OnComplete);
    void SetSelected(int32_t ID, bool selected);
    int32_t GetThemeSelectedCount();
    // The theme ids the player's selected theme items provide (the free items first owned and
    // selected for a player who has none), in table order.
    std::vector<int32_t> SelectedThemeIDs();
    void InitDefaultTheme();

    // Catalogue keys: "playerData", "asset", "listTheme", "rewardAdsHelper".
    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    void Rewarded();
    void OnError();
    void Unsubscribe();
};
