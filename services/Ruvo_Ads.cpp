/*
 * Sits between the screens and one ads back end. Show and load calls go to the back end held by
 * the live service; its notifications update the cached availability flags and show times, and
 * Post queues events that the scheduler delivers to the screens. Interstitials run in a cycle in
 * which a close, a failed show or a failed load leads to RequestAds again, while videos are
 * announced by the back end itself. The show calls do not consult ShouldShowInterstitial, so a
 * caller that wants the time limits asks it first.
 */
#include "services/Ruvo_Ads.h"

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/audio/AudioDevice.h"
#include "startup/Async.h"

namespace {
Ruvo_Ads::Shared sharedState;
engine::ResetHook reset([] { engine::Renew(sharedState); });
} // namespace

Ruvo_Ads::Shared& Ruvo_Ads::shared() {
    return sharedState;
}

Ruvo_Ads::Callback& Ruvo_Ads::inter_callback() {
    return sharedState.inter_callback;
}

Ruvo_Ads::Callback& Ruvo_Ads::rewardVideo_callback() {
    return sharedState.rewardVideo_callback;
}

void Ruvo_Ads::SetProvider(std::unique_ptr<IAdsProvider> value) {
    // The old back end must let go of its screen before the next line destroys it, since that
    // screen's callbacks can point into it. Nothing here calls Start; Init does that for the back
    // end set by then.
    if (adsProvider) adsProvider->PresentOn(nullptr);
    adsProvider = std::move(value);
    if (adsProvider && listening) adsProvider->SetListener(this);
    PresentAds();
}

void Ruvo_Ads::PresentAds() {
    if (adsProvider) adsProvider->PresentOn(Api() == this ? &gameObject() : nullptr);
}

float Ruvo_Ads::Now() {
    return static_cast<float>(Async::realTime());
}

// The scheduler runs the calls of one pass newest first; the events wait in one queue of their
// own so that screens hear them in the order they happened.
void Ruvo_Ads::Post(Callback& list, Event event) {
    // Membership is tested when the event happens, so a screen that joins an empty list before
    // delivery does not receive it.
    if (list.Count() == 0) return;
    {
        std::lock_guard lock(sharedState.pendingLock);
        sharedState.pending.emplace_back(&list, event);
    }
    Async::Call(
        [] {
            // The first call to run empties the whole queue: with three events posted, it delivers
            // all three in order and further calls find nothing. Events that a handler posts are
            // delivered in the same loop.
            for (;;) {
                std::pair<Callback*, Event> next;
                {
                    // The lock covers only the removal, because a handler may post again and one
                    // thread can't lock a std::mutex twice.
                    std::lock_guard lock(sharedState.pendingLock);
                    if (sharedState.pending.empty()) return;
                    next = sharedState.pending.front();
                    sharedState.pending.pop_front();
                }
                next.first->Invoke(next.second);
            }
        },
        0, ASYNC_ID_DELIVER);
}

void Ruvo_Ads::Awake() {
    if (!adsProvider && makeProvider) adsProvider = makeProvider();
    if (androidAppKey.empty()) androidAppKey = engine::Settings::GetOr("ads.appKey.android", "");
    if (otherAppKey.empty()) otherAppKey = engine::Settings::GetOr("ads.appKey.other", "");
    Ruvo_ServiceT::Awake();
    if (Api() == this) PresentAds();
}

void Ruvo_Ads::Init() {
    if (!adsProvider) {
        engine::Log::Warning("Ruvo_Ads: no ads back end was given; no ads are shown");
        Internal_SetReady(true);
        return;
    }
    adsProvider->SetListener(this);
    const std::string advertiser = adsProvider->AdvertiserId();
    adsProvider->ValidateIntegration();
    adsProvider->SetUserId(advertiser);
    adsProvider->Start(androidAppKey, {"rewardedVideo"});
    adsProvider->Start(androidAppKey, {"interstitial"});
    RequestAds();
    sharedState.currentVolume = engine::AudioDevice::Volume();
    Internal_SetReady(true);
}

void Ruvo_Ads::OnEnable() {
    listening = true;
    if (adsProvider) adsProvider->SetListener(this);
}

void Ruvo_Ads::OnDisable() {
    listening = false;
    if (adsProvider) adsProvider->SetListener(nullptr);
}

void Ruvo_Ads::Update() {
    if (adsProvider) adsProvider->Update(Async::realTime());
    // While sound is on, a touch outside the menu sets full volume again. After
    // EnableSound(false), touches leave the volume alone.
    if (sharedState.curEnableSound && gameState != nullptr && gameState->Value() != GameState::Menu &&
        engine::Input::touchCount() > 0)
        EnableSound(true);
}

void Ruvo_Ads::OnApplicationPause(bool paused) {
    if (adsProvider) adsProvider->SetPaused(paused);
}

bool Ruvo_Ads::isInterstitialAvailable() {
    return IsReady() && Api()->hasCacheInterstitial;
}
bool Ruvo_Ads::isVideoRewardAvailable() {
    return IsReady() && Api()->hasCacheVideoReward;
}

void Ruvo_Ads::RequestAds() {
    Async::Wait([] { return sharedState.CanRequestAds; },
                [] {
                    // The wait may end much later, so the service is looked up when it ends, not
                    // when it began.
                    Ruvo_Ads* api = Api();
                    if (api == nullptr || !api->adsProvider) return;
                    Post(inter_callback(), Event::Request);
                    api->adsProvider->LoadInterstitial();
                },
                0, ASYNC_ID_REQUEST_ADS);
}

void Ruvo_Ads::EnableSound(bool enable) {
    sharedState.curEnableSound = enable;
    engine::AudioDevice::SetVolume(enable ? 1.0f : 0.0f);
}

bool Ruvo_Ads::ShowIntertitialNow() {
    Post(inter_callback(), Event::ShowCalled);
    Ruvo_Ads* api = Api();
    if (api != nullptr && api->adsProvider && api->adsProvider->IsInterstitialReady()) {
        // Posted before the show because a back end may notify from inside ShowInterstitial. The
        // desktop one does, and screens hear ShowCalled, FullAdsShowReady, ShowSuccess, Finish and
        // later Close. Returning true means the show was asked for; it can still fail.
        Post(inter_callback(), Event::FullAdsShowReady);
        api->adsProvider->ShowInterstitial();
        return true;
    }
    if (api != nullptr) api->hasCacheInterstitial = false;
    RequestAds();
    Post(inter_callback(), Event::FullAdsShowNotReady);
    return false;
}

bool Ruvo_Ads::ShowRewardedVideoNow() {
    Post(rewardVideo_callback(), Event::ShowCalled);
    Ruvo_Ads* api = Api();
    if (api != nullptr && api->adsProvider && api->adsProvider->IsRewardedVideoAvailable()) {
        Post(rewardVideo_callback(), Event::RewardAdsShowReady);
        api->adsProvider->ShowRewardedVideo(sharedState.cachePlacementId);
        return true;
    }
    // No load is requested here, unlike for interstitials: the back end reports a new video
    // itself.
    if (api != nullptr) api->hasCacheVideoReward = false;
    Post(rewardVideo_callback(), Event::RewardAdsShowNotReady);
    return false;
}

bool Ruvo_Ads::ShouldShowInterstitial() {
    Ruvo_Ads* api = Api();
    if (api == nullptr || api->adsInterval == nullptr) return true;
    const float now = Now();
    // Show times start at 0, so the interval also holds back the first ad: with an interval of 30
    // and no ad yet, the answer is no at 20, and from 30 on the later checks decide.
    if (now - api->lastTimeShowInterAds < api->adsInterval->Value()) return false;
    if (api->adsDelayBetweenRewardAndInterAds != nullptr &&
        now - api->lastTimeShowRewardAds < static_cast<float>(api->adsDelayBetweenRewardAndInterAds->Value()))
        return false;
    if (api->adsDelayFirstImpression != nullptr && sharedState.firstRunAfterInstall &&
        now < api->adsDelayFirstImpression->Value())
        return false;
    // Early fails in the first run are counted; the answer stays yes either way.
    if (sharedState.firstRunAfterInstall && api->lastSongNoteIndex != nullptr &&
        api->adsFirstImpressionNoteFail != nullptr && api->adsFirstImpressionSongFailCount != nullptr &&
        api->lastSongNoteIndex->Value() <= api->adsFirstImpressionNoteFail->Value()) {
        // Counts calls that reach this point, not songs, and wraps: with a limit of 3 it goes 1,
        // 2, 0.
        if (++api->songFailInXNotesCount >= api->adsFirstImpressionSongFailCount->Value())
            api->songFailInXNotesCount = 0;
    }
    return true;
}

void Ruvo_Ads::OnInterstitialLoadFailed(std::string_view) {
    hasCacheInterstitial = false;
    Post(inter_callback(), Event::RequestFail);
    // The delay keeps a back end that fails every load from being asked again without rest.
    Async::Call([] { RequestAds(); }, 1.0f, ASYNC_ID_RETRY_REQUEST_ADS);
}

void Ruvo_Ads::OnInterstitialReady() {
    hasCacheInterstitial = true;
    Post(inter_callback(), Event::RequestSuccess);
    if (sharedState.showInterstitalAsap) {
        // Cleared before the show, so one request to show as soon as possible leads to one
        // attempt.
        sharedState.showInterstitalAsap = false;
        ShowIntertitial();
    }
}

void Ruvo_Ads::OnInterstitialOpened() {
    lastTimeShowInterAds = Now();
    Post(inter_callback(), Event::ShowSuccess);
}

void Ruvo_Ads::OnInterstitialShowSucceeded() {
    lastTimeShowInterAds = Now();
    // Finish follows the successful show, not the end of the ad; Close marks that.
    Post(inter_callback(), Event::Finish);
}

void Ruvo_Ads::OnInterstitialShowFailed(std::string_view) {
    hasCacheInterstitial = false;
    RequestAds();
    Post(inter_callback(), Event::ShowFailed);
}

void Ruvo_Ads::OnInterstitialClicked() {
    if (hasCacheInterstitial) hasCacheInterstitial = adsProvider->IsInterstitialReady();
    Post(inter_callback(), Event::Click);
}

void Ruvo_Ads::OnInterstitialClosed() {
    // The flag can only drop here; OnInterstitialReady raises it once the load requested below
    // succeeds.
    if (hasCacheInterstitial) hasCacheInterstitial = adsProvider->IsInterstitialReady();
    RequestAds();
    Post(inter_callback(), Event::Close);
}

void Ruvo_Ads::OnRewardedVideoOpened() {
    lastTimeShowRewardAds = Now();
    Post(rewardVideo_callback(), Event::ShowSuccess);
}

void Ruvo_Ads::VideoFlagFromProvider() {
    // Only lowers the flag; OnRewardedVideoAvailabilityChanged raises it. The desktop back end
    // marks its video used before it notifies, so the first notification after a close already
    // clears the flag.
    if (hasCacheVideoReward) hasCacheVideoReward = adsProvider->IsRewardedVideoAvailable();
}

void Ruvo_Ads::OnRewardedVideoClosed() {
    VideoFlagFromProvider();
    Post(rewardVideo_callback(), Event::Close);
}

void Ruvo_Ads::OnRewardedVideoAvailabilityChanged(bool available) {
    if (available) hasCacheVideoReward = true;
}

void Ruvo_Ads::OnRewardedVideoEnded() {
    VideoFlagFromProvider();
    Post(rewardVideo_callback(), Event::Finish);
}

void Ruvo_Ads::OnRewardedVideoRewarded(std::string_view) {
    VideoFlagFromProvider();
    // The desktop back end sends this between the ended and closed notifications, and only for a
    // video that ran its full time.
    Post(rewardVideo_callback(), Event::Reward);
}

void Ruvo_Ads::OnRewardedVideoShowFailed(std::string_view) {
    hasCacheVideoReward = false;
    Post(rewardVideo_callback(), Event::ShowFailed);
}

void Ruvo_Ads::OnRewardedVideoClicked() {
    Post(rewardVideo_callback(), Event::Click);
}
