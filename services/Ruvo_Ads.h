#pragma once
// The ads service: keeps an interstitial loaded, decides whether one may be shown now, shows
// interstitials and rewarded videos, and turns the back end's notifications into one event
// enumeration that screens hear through two callback lists. Screens never talk to the back end.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/Event.h"
#include "services/IAdsProvider.h"
#include "startup/Ruvo_ServiceT.h"

class FloatAsset;
class GameStateAsset;
class IntAsset;

class Ruvo_Ads : public Ruvo_ServiceT<Ruvo_Ads>, public IAdsListener {
public:
    enum class Event : int32_t {
        Request = 0,
        RequestFail = 1,
        RequestSuccess = 2,
        FullAdsShowReady = 3,
        FullAdsShowNotReady = 4,
        RewardAdsShowReady = 5,
        RewardAdsShowNotReady = 6,
        ShowCalled = 7,
        ShowSuccess = 8,
        ShowFailed = 9,
        Finish = 10,
        Reward = 11,
        Click = 12,
        Close = 13,
    };
    using Callback = engine::Event<Event>;
    // Makes the back end; the composition chooses it (the desktop front ends: the stand-in).
    using ProviderFactory = std::function<std::unique_ptr<IAdsProvider>()>;

    explicit Ruvo_Ads(ProviderFactory makeProvider = {}) : makeProvider(std::move(makeProvider)) {}

    static constexpr const char* ASYNC_ID_REQUEST_ADS = "Ruvo_Ads.ASYNC_ID_REQUEST_ADS";
    static constexpr const char* ASYNC_ID_RETRY_REQUEST_ADS = "Ruvo_Ads.ASYNC_ID_RETRY_REQUEST_ADS";
    static constexpr const char* ASYNC_ID_DELIVER = "Ruvo_Ads.ASYNC_ID_DELIVER";

    // The back end's application keys, from the settings "ads.appKey.android" and "ads.appKey.other".
    std::string androidAppKey;
    std::string otherAppKey;
    GameStateAsset* gameState = nullptr;
    FloatAsset* adsInterval = nullptr;
    FloatAsset* adsDelayFirstImpression = nullptr;
    IntAsset* adsDelayBetweenRewardAndInterAds = nullptr;
    IntAsset* lastSongNoteIndex = nullptr;
    IntAsset* adsFirstImpressionNoteFail = nullptr;
    IntAsset* adsFirstImpressionSongFailCount = nullptr;
    int32_t songFailInXNotesCount = 0;
    float lastTimeShowRewardAds = 0;
    float lastTimeShowInterAds = 0;
    bool hasCacheVideoReward = false;
    bool hasCacheInterstitial = false;

    // Class-wide; a runtime reset starts it afresh.
    struct Shared {
        bool CanRequestAds = true;
        bool showInterstitalAsap = false;
        std::string cachePlacementId;
        float currentVolume = 1.0f;
        bool curEnableSound = true;
        // Set by start-up in the first run of the app after installation.
        bool firstRunAfterInstall = false;
        Callback inter_callback;
        Callback rewardVideo_callback;
        // The events waiting for the scheduler, in the order they happened.
        std::mutex pendingLock;
        std::deque<std::pair<Callback*, Event>> pending;
    };
    static Shared& shared();
    static Callback& inter_callback();
    static Callback& rewardVideo_callback();

    // The back end: given here, or made at Awake by the factory the service was made with.
    void SetProvider(std::unique_ptr<IAdsProvider> value);
    IAdsProvider* provider() const { return adsProvider.get(); }

    // Screens join the lists with a method void OnAds(Ruvo_Ads::Event); the show calls put it in
    // once (remove, then add).
    template <class C> static bool ShowIntertitial(C* object, void (C::*method)(Event)) {
        if (object != nullptr && method != nullptr) {
            inter_callback().Remove(object, method);
            inter_callback().Add(object, method);
        }
        return ShowIntertitialNow();
    }
    static bool ShowIntertitial() { return ShowIntertitialNow(); }
    template <class C>
    static bool ShowRewardedVideo(C* object, void (C::*method)(Event), const std::string& placement) {
        shared().cachePlacementId = placement;
        if (object != nullptr && method != nullptr) {
            rewardVideo_callback().Remove(object, method);
            rewardVideo_callback().Add(object, method);
        }
        return ShowRewardedVideoNow();
    }
    static bool ShowRewardedVideo(const std::string& placement) {
        shared().cachePlacementId = placement;
        return ShowRewardedVideoNow();
    }
    static bool ShouldShowInterstitial();
    static bool isInterstitialAvailable();
    static bool isVideoRewardAvailable();
    static void RequestAds();
    static void EnableSound(bool enable);

    bool hasVideoReward() const { return hasCacheVideoReward; }
    bool hasInterstitial() const { return hasCacheInterstitial; }

    void Awake() override;
    void Init() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Back-end notifications.
    void OnInterstitialLoadFailed(std::string_view reason) override;
    void OnInterstitialReady() override;
    void OnInterstitialOpened() override;
    void OnInterstitialShowSucceeded() override;
    void OnInterstitialShowFailed(std::string_view reason) override;
    void OnInterstitialClicked() override;
    void OnInterstitialClosed() override;
    void OnRewardedVideoOpened() override;
    void OnRewardedVideoClosed() override;
    void OnRewardedVideoAvailabilityChanged(bool available) override;
    void OnRewardedVideoStarted() override {}
    void OnRewardedVideoEnded() override;
    void OnRewardedVideoRewarded(std::string_view placement) override;
    void OnRewardedVideoShowFailed(std::string_view reason) override;
    void OnRewardedVideoClicked() override;

private:
    static bool ShowIntertitialNow();
    static bool ShowRewardedVideoNow();
    // Hands the event to the list through the scheduler, only when the list has members now.
    static void Post(Callback& list, Event event);
    static float Now();

    void VideoFlagFromProvider();
    // Only the live service's back end shows its full-screen ads (on this object).
    void PresentAds();

    ProviderFactory makeProvider;
    std::unique_ptr<IAdsProvider> adsProvider;
    bool listening = false;
};
