#pragma once
// Runs the whole exchange of watching a video for a reward on a screen's behalf: shows the
// waiting popup, asks the ads manager for a rewarded video, waits for one (checking every 0.5 s,
// giving up after 3 s) when none is loaded, and tells the outcome through its callbacks. Screens
// join and leave the callbacks themselves.
#include <string>

#include "assets/Asset.h"
#include "engine/Event.h"
#include "items/IRewardVideo.h"
#include "services/Ruvo_Ads.h"

class PopupStateAsset;

class Ruvo_RewardAdsHelper : public Asset, public IRewardVideo {
public:
    using Asset::Asset;
    static constexpr float WaitingCheckSeconds = 0.5f;
    static constexpr float WaitingTimeOutSeconds = 3.0f;

    PopupStateAsset* popupState = nullptr;
    // OnRewardedCallBack and OnError come with IRewardVideo.
    engine::Event<> OnPassReward;
    engine::Event<> OnShowSuccess;
    bool continueIfInternetAvailable = false;
    std::string cachePlacement;

    void Show(const std::string& placement, bool continueIfInternet) override;
    void OnRewarded(Ruvo_Ads::Event event);
    // The waiting popup's signals: its regular update and its time-out.
    void OnWaitingUpdate();
    void OnWaitingTimeout();

    // Catalogue key: "popupState".
    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    void JoinWaiting();
    void LeaveWaiting();
    void TryAgain();
    void ShowFailed();
    void Popup(int state);
    bool waiting = false;
};
