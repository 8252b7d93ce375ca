#pragma once
// The import card on the home screen: opens the file browser once the storage permission is
// settled. The first import is free; each later one costs a rewarded video, or diamonds when the
// configuration says so (without enough diamonds the shop opens and nothing is spent).
#include <cstdint>

#include "assets/PopupState.h"
#include "engine/Component.h"
#include "services/Ruvo_Ads.h"

class BoolAsset;
class GameStateAsset;
class IntAsset;
class PopupStateAsset;
namespace engine {
class GameObject;
class VisualState;
} // namespace engine

class OpenFileBrowser : public engine::Component {
public:
    static constexpr float WaitingCheckSeconds = 0.5f;
    static constexpr float WaitingTimeOutSeconds = 3.0f;

    PopupStateAsset* popupState = nullptr;
    GameStateAsset* gameState = nullptr;
    BoolAsset* enableLocalSong = nullptr;
    engine::VisualState* cardState = nullptr; // look 0: free, 1: video, 2: diamonds
    engine::GameObject* card = nullptr;       // shown only while the player's own songs are enabled
    IntAsset* userDiamond = nullptr;
    IntAsset* importLocalsongPrice = nullptr;
    BoolAsset* importLocalsongUsingDiamond = nullptr;
    int32_t openTimes = 0;

    // The shipped wiring: the catalogue's assets of the same meaning.
    void WireFromCatalogue();

    void OnOpenFileBrowser();
    void RequestPermission();
    void OpenSystemSetting();
    void OpenFileBrowserPopup();
    void OnRewarded(Ruvo_Ads::Event event);
    // The waiting popup's rhythm: a check every 0.5 s, the time-out after 3 s.
    void OnWaitingUpdate();
    void OnWaitingTimeout();
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEnableLocalSong(bool enabled);
    void OnPopupChanged(PopupState state);
    void JoinWaiting();
    void LeaveWaiting();
    void TryAgain();
    void Popup(PopupState state);
    bool waiting = false;
};
