#pragma once
// One theme item of the shop: its name and whether it is selected, owned or for sale (with its
// price). A tap buys an item not owned (and selects it once owned), selects an owned one, or
// deselects it unless it would leave no theme selected.
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "items/GameItemData.h"

class GameItemViewAsset;
class PlayerDataAsset;
class PlayerDataItems;
class Shop_ItemPrice;
namespace engine {
class Image;
class Label;
} // namespace engine

class Shop_ThemeItemView : public engine::Component {
public:
    engine::Label* txtThemeName = nullptr;
    // What the item's state shows as text: "Selected", "Tap to use", or the price.
    engine::Label* txtState = nullptr;
    // 1 owned and selected, 0 owned, 2 not owned.
    int32_t themeState = 2;
    // The card behind the item, coloured by its state so a selected theme stands out.
    engine::Image* cardBack = nullptr;
    static constexpr glm::vec4 SelectedColour{1.0f, 0.85f, 0.3f, 1.0f};
    static constexpr glm::vec4 OwnedColour{0.86f, 0.88f, 0.98f, 1.0f};
    static constexpr glm::vec4 ForSaleColour{0.58f, 0.6f, 0.74f, 1.0f};
    // The item's picture from gameItemView, hidden when it has none.
    engine::Image* themeView = nullptr;
    GameItemViewAsset* gameItemView = nullptr;
    Shop_ItemPrice* itemPrice = nullptr;
    PlayerDataAsset* playerDataAsset = nullptr;
    PlayerDataItems* items = nullptr;
    GameItemData cacheData;

    void RefreshView(const GameItemData& data);
    void OnTheme_Click();
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowPicture(int32_t id);
};
