#pragma once
// The desktop's stand-in for an ads mediation SDK. Interstitials load after a set delay and
// are filled at a set rate; rewarded videos become available after a delay of their own. A shown
// ad covers the screen with a close button and closes when the player presses it (headless: after
// a set time); a rewarded video that plays to its end grants its reward. Loads and shows can be
// told to fail. All chance comes from one seeded generator, so tests replay exactly.
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "services/IAdsProvider.h"

class DesktopAdScreen;

struct DesktopAdsOptions {
    double loadDelay = 1.0;   // seconds from a load request to its answer
    double fillRate = 1.0;    // chance that a load is filled
    double videoDelay = 1.0;  // seconds from start until a rewarded video is available
    double showSeconds = 3.0; // how long a shown ad stays up before it closes by itself
    bool autoClose = true;    // headless: close after showSeconds; else wait for the close button
    bool failLoads = false;   // every interstitial load fails
    bool failShows = false;   // every show fails
    bool noVideos = false;    // rewarded videos never become available
    uint32_t seed = 1;
};

class DesktopAdsProvider : public IAdsProvider {
public:
    explicit DesktopAdsProvider(DesktopAdsOptions options = {});

    DesktopAdsOptions options;

    void SetListener(IAdsListener* value) override { listener = value; }
    std::string AdvertiserId() override { return "desktop-advertiser"; }
    void ValidateIntegration() override {}
    void SetUserId(std::string_view id) override { userId = std::string(id); }
    void Start(std::string_view appKey, const std::vector<std::string>& adUnits) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return videoAvailable; }
    void ShowRewardedVideo(std::string_view placement) override;
    void SetPaused(bool value) override { paused = value; }
    void Update(double now) override;
    // Shows the ads on a DesktopAdScreen of the host (one it has, or a new one).
    void PresentOn(engine::GameObject* host) override;

    // The full-screen ad now up, if any, and its close button.
    enum class Showing { None, Interstitial, RewardedVideo };
    Showing showing() const { return shown; }
    void PressClose();
    // Seconds until a shown ad has run its set time (a video that closes earlier grants nothing).
    double secondsLeft() const { return shown == Showing::None ? 0.0 : shownAt + options.showSeconds - now; }
    void Click();
    bool isPaused() const { return paused; }
    int loadsAsked() const { return loads; }
    const std::string& user() const { return userId; }

private:
    void Close();

    IAdsListener* listener = nullptr;
    DesktopAdScreen* screen = nullptr;
    std::mt19937 rng;
    double now = 0;
    bool started = false;
    bool paused = false;
    int loads = 0;
    std::string userId;
    std::optional<double> loadAnswerAt;
    std::optional<double> videoAvailableAt;
    bool interstitialReady = false;
    bool videoAvailable = false;
    Showing shown = Showing::None;
    double shownAt = 0;
    std::string placement;
};
