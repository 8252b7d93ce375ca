/*
 * Simulates an ads back end on a clock that moves only when Update is called. Requests store a due
 * time; Update compares it with the new time, changes the state and then notifies the listener.
 * One shown value allows a single ad at a time, and both the close button and the timed close pass
 * through PressClose to Close, which decides the reward. State changes before the listener is
 * called, so a listener may call straight back in.
 */
#include "services/DesktopAdsProvider.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"
#include "services/DesktopAdScreen.h"

DesktopAdsProvider::DesktopAdsProvider(DesktopAdsOptions chosen) : options(chosen), rng(chosen.seed) {}

void DesktopAdsProvider::Start(std::string_view, const std::vector<std::string>& adUnits) {
    started = true;
    // Each call arms only what its list names, so a later Start without "rewardedVideo" leaves the
    // video timer as it was.
    if (std::find(adUnits.begin(), adUnits.end(), "rewardedVideo") != adUnits.end() && !options.noVideos)
        videoAvailableAt = now + options.videoDelay;
}

void DesktopAdsProvider::LoadInterstitial() {
    ++loads;
    if (interstitialReady || loadAnswerAt) return;
    loadAnswerAt = now + options.loadDelay;
}

void DesktopAdsProvider::ShowInterstitial() {
    if (!interstitialReady || shown != Showing::None || options.failShows) {
        if (listener) listener->OnInterstitialShowFailed(options.failShows ? "told to fail" : "no ad loaded");
        return;
    }
    interstitialReady = false;
    shown = Showing::Interstitial;
    shownAt = now;
    if (listener) {
        listener->OnInterstitialOpened();
        listener->OnInterstitialShowSucceeded();
    }
}

void DesktopAdsProvider::ShowRewardedVideo(std::string_view where) {
    if (!videoAvailable || shown != Showing::None || options.failShows) {
        if (listener) listener->OnRewardedVideoShowFailed(options.failShows ? "told to fail" : "no video");
        return;
    }
    placement = std::string(where);
    shown = Showing::RewardedVideo;
    shownAt = now;
    if (listener) {
        listener->OnRewardedVideoOpened();
        listener->OnRewardedVideoStarted();
    }
}

void DesktopAdsProvider::Update(double time) {
    now = time;
    // The clock still moves while paused, so timers that fell due meanwhile fire on the first
    // Update after the pause.
    if (!started || paused) return;
    if (loadAnswerAt && now >= *loadAnswerAt) {
        loadAnswerAt.reset();
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // The draw lies in [0, 1), so a fillRate of 1 fills every load and 0 none. With failLoads
        // set, no number is drawn.
        const bool filled = !options.failLoads && chance(rng) < options.fillRate;
        interstitialReady = filled;
        if (listener) {
            if (filled)
                listener->OnInterstitialReady();
            else
                listener->OnInterstitialLoadFailed(options.failLoads ? "told to fail" : "no fill");
        }
    }
    if (videoAvailableAt && now >= *videoAvailableAt && shown != Showing::RewardedVideo) {
        videoAvailableAt.reset();
        videoAvailable = true;
        if (listener) listener->OnRewardedVideoAvailabilityChanged(true);
    }
    if (shown != Showing::None && options.autoClose && now - shownAt >= options.showSeconds) PressClose();
}

void DesktopAdsProvider::PresentOn(engine::GameObject* host) {
    // The callbacks capture this, so the old screen must drop them before the provider is
    // destroyed or moves to another host.
    if (screen != nullptr) {
        screen->shownAd = nullptr;
        screen->onClose = nullptr;
    }
    screen = nullptr;
    if (host == nullptr) return;
    screen = host->GetComponent<DesktopAdScreen>();
    if (screen == nullptr) screen = host->AddComponent<DesktopAdScreen>();
    screen->shownAd = [this]() -> std::optional<ShownAd> {
        if (shown == Showing::None) return std::nullopt;
        return ShownAd{shown == Showing::RewardedVideo, secondsLeft(), options.autoClose};
    };
    screen->onClose = [this] { PressClose(); };
}

void DesktopAdsProvider::PressClose() {
    // Close treats anything but an interstitial as a video, so without this guard a press with no
    // ad up would use up the video.
    if (shown == Showing::None) return;
    Close();
}

void DesktopAdsProvider::Click() {
    if (!listener) return;
    if (shown == Showing::Interstitial) listener->OnInterstitialClicked();
    if (shown == Showing::RewardedVideo) listener->OnRewardedVideoClicked();
}

void DesktopAdsProvider::Close() {
    const Showing was = std::exchange(shown, Showing::None);
    // This is the same test as the timed close in Update: for a video shown at 10 with showSeconds
    // 3, a close at 12 grants nothing and one at 13 grants the reward.
    const bool watchedToEnd = now - shownAt >= options.showSeconds;
    if (was == Showing::Interstitial) {
        if (listener) listener->OnInterstitialClosed();
        return;
    }
    // The video is used up; the next one is available after the same delay.
    videoAvailable = false;
    if (!options.noVideos) videoAvailableAt = now + options.videoDelay;
    if (!listener) return;
    if (watchedToEnd) {
        listener->OnRewardedVideoEnded();
        listener->OnRewardedVideoRewarded(placement);
    }
    listener->OnRewardedVideoClosed();
}
