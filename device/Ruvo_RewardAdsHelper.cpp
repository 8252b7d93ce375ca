/*
 * Drives one rewarded-video request from popup to outcome. Show tries at once; if no video starts,
 * JoinWaiting sets up two Async calls, a repeating check and a time-out, and whichever acts first
 * calls LeaveWaiting and makes the second attempt through TryAgain. Once a video has started, the
 * ads manager reports through OnRewarded. Failures from both paths end in ShowFailed, which either
 * lets the player pass or raises the error.
 */
#include "device/Ruvo_RewardAdsHelper.h"

#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/PopupStateAsset.h"
#include "engine/Log.h"
#include "startup/Async.h"

namespace {
constexpr const char* updateId = "Ruvo_RewardAdsHelper.waiting.update";
constexpr const char* timeoutId = "Ruvo_RewardAdsHelper.waiting.timeout";
constexpr const char* closeId = "Ruvo_RewardAdsHelper.close";
} // namespace

void Ruvo_RewardAdsHelper::Popup(int state) {
    if (popupState != nullptr) popupState->Value(static_cast<PopupState>(state));
}

// The placement and the continue flag are stored because TryAgain and ShowFailed run later, from
// callbacks that carry neither.
void Ruvo_RewardAdsHelper::Show(const std::string& placement, bool continueIfInternet) {
    cachePlacement = placement;
    continueIfInternetAvailable = continueIfInternet;
    Popup(static_cast<int>(PopupState::Waiting));
    if (Ruvo_Ads::ShowRewardedVideo(this, &Ruvo_RewardAdsHelper::OnRewarded, placement)) return;
    JoinWaiting();
    engine::Log::Warning("Ads not ready");
    Ruvo_Ads::rewardVideo_callback().Remove(this, &Ruvo_RewardAdsHelper::OnRewarded);
}

// Without a waiting popup of its own on screen, the exchange keeps the popup's rhythm itself:
// an update every 0.5 s and the time-out after 3 s.
void Ruvo_RewardAdsHelper::JoinWaiting() {
    // Clears an earlier wait first, so a second Show restarts both timers; it also resets the
    // flag, which is why waiting is set after it.
    LeaveWaiting();
    waiting = true;
    // The repeat count is 3.0 / 0.5 = 6.
    if (auto call = Async::Call([this] { OnWaitingUpdate(); }, WaitingCheckSeconds, updateId, true))
        call->Repeat(static_cast<int>(WaitingTimeOutSeconds / WaitingCheckSeconds), WaitingCheckSeconds);
    Async::Call([this] { OnWaitingTimeout(); }, WaitingTimeOutSeconds, timeoutId, true);
}

void Ruvo_RewardAdsHelper::LeaveWaiting() {
    // Cleared first, so a timer callback that still arrives returns without making another
    // attempt.
    waiting = false;
    if (Async::GetById(updateId)) Async::Kill(updateId);
    if (Async::GetById(timeoutId)) Async::Kill(timeoutId);
}

void Ruvo_RewardAdsHelper::OnWaitingUpdate() {
    if (!waiting || !Ruvo_Ads::isVideoRewardAvailable()) return;
    LeaveWaiting();
    TryAgain();
}

void Ruvo_RewardAdsHelper::OnWaitingTimeout() {
    if (!waiting) return;
    LeaveWaiting();
    TryAgain();
}

void Ruvo_RewardAdsHelper::TryAgain() {
    // This result is final: a second refusal goes to ShowFailed and does not start another wait.
    if (Ruvo_Ads::ShowRewardedVideo(this, &Ruvo_RewardAdsHelper::OnRewarded, cachePlacement)) {
        Popup(static_cast<int>(PopupState::None));
        return;
    }
    ShowFailed();
}

void Ruvo_RewardAdsHelper::ShowFailed() {
    Ruvo_Ads::rewardVideo_callback().Remove(this, &Ruvo_RewardAdsHelper::OnRewarded);
    // Online, and with the caller's consent, the player goes on without a video: OnPassReward
    // fires in place of OnError and the NoAds popup stays away.
    if (Ruvo_Analytics::HasInternet() && continueIfInternetAvailable) {
        Popup(static_cast<int>(PopupState::None));
        OnPassReward.Invoke();
        return;
    }
    OnError.Invoke();
    Popup(static_cast<int>(PopupState::NoAds));
}

void Ruvo_RewardAdsHelper::OnRewarded(Ruvo_Ads::Event event) {
    switch (event) {
    case Ruvo_Ads::Event::ShowSuccess:
        LeaveWaiting();
        Popup(static_cast<int>(PopupState::None));
        OnShowSuccess.Invoke();
        return;
    case Ruvo_Ads::Event::ShowFailed:
        LeaveWaiting();
        ShowFailed();
        return;
    case Ruvo_Ads::Event::Reward:
        OnRewardedCallBack.Invoke();
        Popup(static_cast<int>(PopupState::None));
        // Leaving the callback list here means a repeated Reward event for the same video no
        // longer reaches this object.
        Ruvo_Ads::rewardVideo_callback().Remove(this, &Ruvo_RewardAdsHelper::OnRewarded);
        return;
    case Ruvo_Ads::Event::Close:
        // Unsubscribing waits 0.5 s, so a Reward event that arrives shortly after Close is still
        // delivered.
        Async::Call(
            [this] { Ruvo_Ads::rewardVideo_callback().Remove(this, &Ruvo_RewardAdsHelper::OnRewarded); },
            0.5f, closeId, true);
        return;
    default:
        return;
    }
}

void Ruvo_RewardAdsHelper::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    popupState = AssetRegistry::Reference<PopupStateAsset>(entry, "popupState");
}
