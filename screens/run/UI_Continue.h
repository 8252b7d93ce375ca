#pragma once
// The revive offer (game state Revive): a count-down ring with the remaining seconds, a button
// that revives for diamonds, one that revives after a rewarded video, restart and close. Reviving
// leads to WaitForRevive, closing to End; a restart may wait for an interstitial first.
//   UI_Continue* offer = BuildContinueScreen(screenCanvas);   // inactive, named "UI_Continue"
//   screens.ShowIn(&offer->gameObject(), {GameState::Revive});
// Buttons: "ContinueDiamond", "ContinueVideo", "ContinueRestart", "ContinueClose" and the
// dimmed background "ContinueBackground".
#include "engine/Component.h"
#include "engine/Task.h"
#include "services/Ruvo_Ads.h"

class BoolAsset;
class FloatAsset;
class GameStateAsset;
class IntAsset;
class ListNoteDataAsset;
class ListThemeAsset;
class PlayerDataAsset;
class PopupStateAsset;
class SongCardAsset;
enum class PopupState : int32_t;
namespace engine {
class GameObject;
class Image;
class Label;
} // namespace engine

class UI_Continue : public engine::Component {
public:
    SongCardAsset* lastSong = nullptr;
    IntAsset* lastSongIndex = nullptr;
    GameStateAsset* state = nullptr;
    FloatAsset* continueCountDown = nullptr;
    engine::Image* fillAmount = nullptr;
    engine::Label* txtTime = nullptr;
    PopupStateAsset* popupState = nullptr;
    PlayerDataAsset* playerData = nullptr;
    ListThemeAsset* listTheme = nullptr;
    BoolAsset* allowRandomWhenReplay = nullptr;
    BoolAsset* willReplay = nullptr;
    ListNoteDataAsset* listNote = nullptr;
    float currCountDown = 0;
    bool isRestart = false;
    IntAsset* playerDiamond = nullptr;
    IntAsset* reviveDiamondPrice = nullptr;
    BoolAsset* noadsAllowReviveFree = nullptr;
    engine::GameObject* cancelButton = nullptr;
    IntAsset* showViewState = nullptr;
    bool AllowCountDown = true;
    engine::TaskHandle countDownRoutine;
    float LastTimeEndCountDown = 0;
    bool wasCheckTime = false;
    // The diamond button's caption, which names the price.
    engine::Label* txtPrice = nullptr;

    // Whether the device counts as connected for a free revive: the setting "ads.connected"
    // ("true" or "false") decides on the desktop; without it, the device's network.
    static bool HasConnection();

    void WireFromCatalogue();

    void ReviveWithDiamond();
    void OnContinueClick();
    void OnRestartClicked();
    void OnClickClose();
    void OnFadeBg_Click();

    void OnRewarded(Ruvo_Ads::Event event);
    void IntertitialCallback(Ruvo_Ads::Event event);
    void OnWaitingUpdate();
    void OnWaitingTimeout();
    void OnPopupStateChange(PopupState value);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task CountDown();
    void StopCountDown();
    void ShowCancel();
    void JoinWaiting();
    void LeaveWaiting();
    void TryAgain();
    void Restart();
    void Popup(PopupState value);
    std::string SongFile() const;
    bool listeningToPopup = false;
};

UI_Continue* BuildContinueScreen(engine::GameObject* canvas);
