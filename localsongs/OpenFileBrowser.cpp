/*
 * Takes a tap on the import card through permission, payment and the popups that show each step.
 * Refresh reads the saved import count into openTimes, which picks the way to pay in
 * OpenFileBrowserPopup. The video way ends in callbacks: OnRewarded gets the outcome, and when no
 * video starts, two timed calls lead to one more attempt in TryAgain. JoinWaiting sets up those
 * calls and the waiting flag, LeaveWaiting ends them. The asset pointers have to be set before
 * OnEnable, which adds listeners just to those it finds.
 */
#include "localsongs/OpenFileBrowser.h"

#include "analytics/Ruvo_Analytics.h"
#include "analytics/Ruvo_EventKey.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/VisualState.h"
#include "gameanalytics/Analytics.h"
#include "localsongs/LocalSongImport.h"
#include "localsongs/Ruvo_FileBrowser.h"
#include "startup/Async.h"

namespace {
constexpr const char* kPlacement = "localsong";
// Fixed ids let LeaveWaiting find and stop the two timed calls without keeping their handles.
constexpr const char* updateId = "OpenFileBrowser.waiting.update";
constexpr const char* timeoutId = "OpenFileBrowser.waiting.timeout";
} // namespace

void OpenFileBrowser::WireFromCatalogue() {
    popupState = AssetRegistry::Get<PopupStateAsset>("popup.state");
    gameState = AssetRegistry::Get<GameStateAsset>("game.state");
    enableLocalSong = AssetRegistry::Get<BoolAsset>("song.local.enabled");
    userDiamond = AssetRegistry::Get<IntAsset>("player.diamond");
    importLocalsongPrice = AssetRegistry::Get<IntAsset>("localsong.import.price");
    importLocalsongUsingDiamond = AssetRegistry::Get<BoolAsset>("localsong.import.using.diamond");
}

void OpenFileBrowser::Popup(PopupState state) {
    if (popupState != nullptr) popupState->Value(state);
}

void OpenFileBrowser::OnEnable() {
    if (enableLocalSong != nullptr) {
        enableLocalSong->AddListener(this, &OpenFileBrowser::OnEnableLocalSong);
        // The listener brings later changes; this call applies the value the asset holds now.
        OnEnableLocalSong(enableLocalSong->Value());
    }
    if (popupState != nullptr) popupState->AddListener(this, &OpenFileBrowser::OnPopupChanged);
    Refresh();
}

void OpenFileBrowser::OnDisable() {
    if (enableLocalSong != nullptr)
        enableLocalSong->RemoveListener(this, &OpenFileBrowser::OnEnableLocalSong);
    if (popupState != nullptr) popupState->RemoveListener(this, &OpenFileBrowser::OnPopupChanged);
    // The timed calls capture this, so they must not run on after the component is disabled.
    LeaveWaiting();
    Ruvo_Ads::rewardVideo_callback().Remove(this, &OpenFileBrowser::OnRewarded);
}

void OpenFileBrowser::OnEnableLocalSong(bool enabled) {
    if (card != nullptr) card->SetActive(enabled);
}

void OpenFileBrowser::OnPopupChanged(PopupState state) {
    // An import started from the popups may have raised the count, so the card's look is read
    // again when they close in the menu.
    if (state == PopupState::None && gameState != nullptr && gameState->Value() == GameState::Menu) Refresh();
}

void OpenFileBrowser::Refresh() {
    // Read before the cardState test: the payment choice needs openTimes even when there is no
    // look to set.
    openTimes = engine::Prefs::GetInt(LocalSongImport::ADD_COUNTER, 0);
    if (cardState == nullptr) return;
    cardState->SetState(openTimes == 0 ? 0 : ValueOf(importLocalsongUsingDiamond) ? 2 : 1);
}

void OpenFileBrowser::OnOpenFileBrowser() {
    Refresh();
    Ruvo_Analytics::LogEvent(Ruvo_EventKey::localsong_click, {"type", openTimes == 0 ? "trial" : "ads"});
    Ruvo_FileBrowser* browser = Ruvo_FileBrowser::Instance();
    // Without a browser service there is nothing to ask, and the tap goes on as granted.
    const Ruvo_FileBrowser::Permission permission =
        browser != nullptr ? browser->CheckPermission() : Ruvo_FileBrowser::Permission::Granted;
    if (permission == Ruvo_FileBrowser::Permission::Granted)
        OpenFileBrowserPopup();
    else if (permission == Ruvo_FileBrowser::Permission::Denied)
        Popup(PopupState::PermissionRemind);
    else
        Popup(PopupState::Permission);
}

void OpenFileBrowser::RequestPermission() {
    Ruvo_FileBrowser* browser = Ruvo_FileBrowser::Instance();
    if (browser != nullptr && browser->RequestPermission() == Ruvo_FileBrowser::Permission::Granted)
        OpenFileBrowserPopup();
    else
        Popup(PopupState::None);
}

void OpenFileBrowser::OpenSystemSetting() {
    if (Ruvo_FileBrowser* browser = Ruvo_FileBrowser::Instance()) browser->OpenPermissionSettings();
    Popup(PopupState::None);
}

void OpenFileBrowser::OpenFileBrowserPopup() {
    if (openTimes == 0) {
        Popup(PopupState::FileBrowser);
        return;
    }
    if (ValueOf(importLocalsongUsingDiamond)) {
        const int32_t price = ValueOf(importLocalsongPrice);
        // A balance equal to the price is enough: at a price of 100, 99 opens the shop and 100
        // leaves 0.
        if (ValueOf(userDiamond) < price) {
            if (gameState != nullptr) gameState->Value(GameState::Shop);
            return;
        }
        // The balance saves the player data as it changes.
        userDiamond->Value(userDiamond->Value() - price);
        Popup(PopupState::FileBrowser);
        return;
    }
    Popup(PopupState::Waiting);
    Analytics::SetAdsValue("local_song", "local_song", "-1", "songlist", VideoAdsType::Unlocksong);
    if (Ruvo_Ads::ShowRewardedVideo(this, &OpenFileBrowser::OnRewarded, kPlacement)) {
        Popup(PopupState::None);
        return;
    }
    // If the failed attempt has already reached OnRewarded, that ended the waiting and showed
    // NoAds, so both are set again after it.
    JoinWaiting();
    Popup(PopupState::Waiting);
    Ruvo_Ads::rewardVideo_callback().Remove(this, &OpenFileBrowser::OnRewarded);
}

void OpenFileBrowser::OnRewarded(Ruvo_Ads::Event event) {
    switch (event) {
    case Ruvo_Ads::Event::RewardAdsShowNotReady:
    case Ruvo_Ads::Event::ShowFailed:
        LeaveWaiting();
        Popup(PopupState::NoAds);
        Ruvo_Ads::rewardVideo_callback().Remove(this, &OpenFileBrowser::OnRewarded);
        return;
    // The callback stays registered, because after a video the browser opens on Reward alone.
    case Ruvo_Ads::Event::ShowSuccess:
        LeaveWaiting();
        Popup(PopupState::None);
        return;
    case Ruvo_Ads::Event::Reward:
        Ruvo_Ads::rewardVideo_callback().Remove(this, &OpenFileBrowser::OnRewarded);
        Popup(PopupState::FileBrowser);
        return;
    default:
        return;
    }
}

void OpenFileBrowser::JoinWaiting() {
    // Ends an earlier round first, so that a second tap does not double the calls.
    LeaveWaiting();
    waiting = true;
    // With 3.0 s and 0.5 s the repeat count is 6.
    if (auto call = Async::Call([this] { OnWaitingUpdate(); }, WaitingCheckSeconds, updateId, true))
        call->Repeat(static_cast<int>(WaitingTimeOutSeconds / WaitingCheckSeconds), WaitingCheckSeconds);
    Async::Call([this] { OnWaitingTimeout(); }, WaitingTimeOutSeconds, timeoutId, true);
}

void OpenFileBrowser::LeaveWaiting() {
    waiting = false;
    if (Async::GetById(updateId)) Async::Kill(updateId);
    if (Async::GetById(timeoutId)) Async::Kill(timeoutId);
}

void OpenFileBrowser::OnWaitingUpdate() {
    if (!waiting || !Ruvo_Ads::isVideoRewardAvailable()) return;
    LeaveWaiting();
    TryAgain();
}

// Tries once more although no check has found a video; TryAgain decides what a failure leads to.
void OpenFileBrowser::OnWaitingTimeout() {
    if (!waiting) return;
    LeaveWaiting();
    TryAgain();
}

// A failure here does not join the waiting again, so a tap waits one round at most.
void OpenFileBrowser::TryAgain() {
    if (Ruvo_Ads::ShowRewardedVideo(this, &OpenFileBrowser::OnRewarded, kPlacement)) {
        Popup(PopupState::None);
        return;
    }
    Ruvo_Ads::rewardVideo_callback().Remove(this, &OpenFileBrowser::OnRewarded);
    // Without a video to show, a player who is online is let through.
    Popup(Ruvo_Analytics::HasInternet() ? PopupState::FileBrowser : PopupState::NoAds);
}
