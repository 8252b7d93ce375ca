#pragma once
// The theme shop (game state Shop): the diamond balance with diamonds for a rewarded video, the
// theme items to buy and select, and the way back to where the player came from.
//
//   UI_Shop* shop = BuildShopScreen(screenCanvas);   // inactive, named "UI_Shop"
#include <cstdint>

#include "engine/Component.h"

class GameStateAsset;
class IntAsset;
class MessageAsset;
class PlayerDataAsset;
class PlayerDataItems;
class PopupStateAsset;
class Ruvo_RewardAdsHelper;
class Shop_ThemeControl;
namespace engine {
class GameObject;
class Label;
} // namespace engine

class UI_Shop : public engine::Component {
public:
    PopupStateAsset* popupState = nullptr;
    Ruvo_RewardAdsHelper* rewardHelper = nullptr;
    IntAsset* userDiamond = nullptr;
    IntAsset* VideoRewardDimoandQuantity = nullptr;
    GameStateAsset* gameState = nullptr;
    PlayerDataItems* items = nullptr;
    MessageAsset* messageAsset = nullptr;
    engine::Label* txtDiamond = nullptr;
    Shop_ThemeControl* themes = nullptr;

    void WireFromCatalogue();
    void Close();
    void ViewRewardForDiamond();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowBalance(int32_t diamonds);
    void OnVideoReward();
    void OnVideoError();
    void LeaveVideo();
    void OnNotEnoughDiamonds();
};

UI_Shop* BuildShopScreen(engine::GameObject* canvas);
