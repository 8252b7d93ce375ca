#pragma once
// The home screen (game state Menu): the diamond balance and a rewarded video that adds to it,
// the best score over all songs, the last song with a button that plays it again, the song
// list, the shop with its marker until the player has looked at the shop once, the settings,
// and the back key asking before quitting. The list takes the height left under the header, in
// whole cards, so a resized window never shows half a card at rest.
//
//   UI_Home* home = BuildHomeScreen(screenCanvas);   // inactive, named "UI_Home"
#include <cstdint>

#include "engine/Component.h"

class BackgroundMusic;
class FitToShortScreen;
class GameStateAsset;
class IntAsset;
class ListSongCardAsset;
class ListSongCardView;
class PlayerDataAsset;
class PopupStateAsset;
class Ruvo_RewardAdsHelper;
class SongCardAsset;
namespace engine {
class GameObject;
class Label;
class RectTransform;
} // namespace engine

class UI_Home : public engine::Component {
public:
    SongCardAsset* lastSongAsset = nullptr;
    PlayerDataAsset* playerData = nullptr;
    ListSongCardAsset* listSongCardAsset = nullptr;
    PopupStateAsset* popupState = nullptr;
    GameStateAsset* state = nullptr;
    engine::Label* txtBestScore = nullptr;
    engine::Label* txtLastSongName = nullptr;
    engine::Label* txtDiamond = nullptr;
    engine::GameObject* imgNotify = nullptr;
    IntAsset* UserEconomy = nullptr;
    IntAsset* VideoRewardDimoandQuantity = nullptr;
    Ruvo_RewardAdsHelper* rewardHelper = nullptr;
    ListSongCardView* songList = nullptr;
    // A band across the bottom for what joins the list (the own-songs import card).
    engine::GameObject* footer = nullptr;
    // The header's and the footer's heights in canvas units; the list fills the rest.
    float headerHeight = 340.0f;
    float footerHeight = 170.0f;
    // Shows the screen smaller on a window too short for the header, a card and the footer.
    FitToShortScreen* fit = nullptr;

    static constexpr const char* ShopSeenKey = "view_shop_theme";
    static constexpr float LastSongFontSize = 40.0f;

    void WireFromCatalogue();
    void PlayLastSong();
    void ViewRewardForDiamond();
    void Close();
    void OpenShop();
    void OpenSettings();
    // The song cards' taps preview through the menu music (when previews are on).
    void UseMusic(BackgroundMusic* music);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    void ShowBalance(int32_t diamonds);
    void OnVideoReward();
    void OnVideoError();
    void LeaveVideo();
    void FitList();
    bool laidOut = false;
};

UI_Home* BuildHomeScreen(engine::GameObject* canvas);
