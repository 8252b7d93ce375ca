#pragma once
// What the ads manager needs from an ads mediation back end: start it, load and show
// interstitials, show rewarded videos, and hear back through one listener. The desktop has no
// mediation SDK; DesktopAdsProvider stands in for one behind this interface.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

class IAdsListener {
public:
    virtual void OnInterstitialLoadFailed(std::string_view reason) = 0;
    virtual void OnInterstitialReady() = 0;
    virtual void OnInterstitialOpened() = 0;
    virtual void OnInterstitialShowSucceeded() = 0;
    virtual void OnInterstitialShowFailed(std::string_view reason) = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnRewardedVideoOpened() = 0;
    virtual void OnRewardedVideoClosed() = 0;
    virtual void OnRewardedVideoAvailabilityChanged(bool available) = 0;
    virtual void OnRewardedVideoStarted() = 0;
    virtual void OnRewardedVideoEnded() = 0;
    virtual void OnRewardedVideoRewarded(std::string_view placement) = 0;
    virtual void OnRewardedVideoShowFailed(std::string_view reason) = 0;
    virtual void OnRewardedVideoClicked() = 0;

protected:
    ~IAdsListener() = default;
};

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    virtual void SetListener(IAdsListener* listener) = 0;
    virtual std::string AdvertiserId() = 0;
    virtual void ValidateIntegration() = 0;
    virtual void SetUserId(std::string_view id) = 0;
    // Starts the back end with an application key and the ad units it is to serve
    // ("rewardedVideo", "interstitial").
    virtual void Start(std::string_view appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;
    virtual void SetPaused(bool paused) = 0;
    // Advances the back end's own clock (seconds of real time); notifications come from here.
    virtual void Update(double now) = 0;
    // Where a back end that draws its full-screen ads in the game puts them: the object of the
    // live ads service, or nullptr when it no longer is (a mediation SDK draws its own).
    virtual void PresentOn(engine::GameObject* host) { (void)host; }
};
