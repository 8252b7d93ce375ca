#pragma once
// One theme item of the shop: its name and whether it is selected, owned or for sale (with its
// price). A tap buys an item not owned (and selects it once owned), selects an owned one, or
// deselects it unless it would leave no theme selected.
#include <cstdint>

#include "engine/Component.h"
#include "items/GameItemData.h"

class PlayerDataAsset;
class PlayerDataItems;
class Shop_ItemPrice;
namespace engine {
class Label;
}

class Shop_ThemeItemView : public engine::Component {
public:
    engine::Label* txtThemeName = nullptr;
    // What the item's state shows as text: "Selected", "Tap to use", or the price.
    engine::Label* txtState = nullptr;
    // 1 owned and selected, 0 owned, 2 not owned.
    int32_t themeState = 2;
    Shop_ItemPrice* itemPrice = nullptr;
    PlayerDataAsset* playerDataAsset = nullptr;
    PlayerDataItems* items = nullptr;
    GameItemData cacheData;

    void RefreshView(const GameItemData& data);
    void OnTheme_Click();
    void OnEnable() override;
    void OnDisable() override;
};
