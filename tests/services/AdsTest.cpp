// The ads service over the desktop stand-in: the exact order of the events screens hear, the
// loading gate, the spacing rules, and a back end that fails.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Ui.h"
#include "services/DesktopAdScreen.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"
#include "startup/Async.h"
#include "tests/support/FreshRuntime.h"

namespace {
using E = Ruvo_Ads::Event;

// A screen that journals what it hears.
struct Screen {
    std::vector<E> heard;
    void OnAds(E event) { heard.push_back(event); }
};

// Fixture that runs Ruvo_Ads over a DesktopAdsProvider on a simulated clock. A test sets delays
// and failures through the options, lets time pass with Seconds, and compares the journal of a
// Screen with the exact events expected.
class Ads : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // Each frame advances the clock by an eighth of a second, so Seconds(0.25) is two frames.
        // The delays used with this fixture are multiples of that step.
        engine::Time::UseSimulatedClock(0.125);
        ASSERT_NE(Async::Api(), nullptr);
    }
    Ruvo_Ads* Start(DesktopAdsOptions options) {
        engine::GameObject* object = engine::GameObject::Create("ads");
        auto provider = std::make_unique<DesktopAdsProvider>(options);
        // The component takes over the provider below, so this raw pointer is kept for the tests
        // to look inside. It does not own anything and is valid only as long as the provider
        // lives.
        desktop = provider.get();
        Ruvo_Ads* ads = object->AddComponent<Ruvo_Ads>();
        ads->SetProvider(std::move(provider));
        // Initialisation is allowed last, once the provider is in place.
        Ruvo_Ads::AllowInit();
        return ads;
    }
    static void Seconds(double s) { engine::Engine::RunSeconds(s); }
    DesktopAdsProvider* desktop = nullptr;
};

TEST_F(Ads, AnInterstitialLoadsShowsAndClosesInOrder) {
    Screen screen;
    Ruvo_Ads::inter_callback().Add(&screen, &Screen::OnAds);
    Ruvo_Ads* ads = Start({.loadDelay = 1.0, .showSeconds = 2.0});
    EXPECT_TRUE(Ruvo_Ads::IsReady());
    EXPECT_FALSE(Ruvo_Ads::isInterstitialAvailable());
    Seconds(1.5);
    EXPECT_TRUE(Ruvo_Ads::isInterstitialAvailable());
    EXPECT_EQ(desktop->user(), "desktop-advertiser");
    EXPECT_EQ(screen.heard, (std::vector<E>{E::Request, E::RequestSuccess}));

    screen.heard.clear();
    // The callback passed here is the one already added above. It must not be registered twice, or
    // each event would be journalled double; the count at the end checks this.
    EXPECT_TRUE(Ruvo_Ads::ShowIntertitial(&screen, &Screen::OnAds));
    EXPECT_EQ(desktop->showing(), DesktopAdsProvider::Showing::Interstitial);
    // Half a second into a two-second ad: Finish has already been heard while the ad is still on
    // screen, so it does not mean that the ad has closed.
    Seconds(0.5);
    EXPECT_EQ(screen.heard, (std::vector<E>{E::ShowCalled, E::FullAdsShowReady, E::ShowSuccess, E::Finish}));
    EXPECT_GT(ads->lastTimeShowInterAds, 1.0f);
    // 0.5 + 2.0 = 2.5 seconds since the show, past the two seconds the ad stays up.
    Seconds(2.0);
    EXPECT_EQ(desktop->showing(), DesktopAdsProvider::Showing::None);
    // Closing asks for the next one at once.
    EXPECT_EQ(screen.heard, (std::vector<E>{E::ShowCalled, E::FullAdsShowReady, E::ShowSuccess, E::Finish,
                                            E::Close, E::Request}));
    EXPECT_EQ(Ruvo_Ads::inter_callback().Count(), 1);
}

TEST_F(Ads, AFailedLoadWaitsForRequestsToBeAllowedBeforeItsRetry) {
    Screen screen;
    Ruvo_Ads::inter_callback().Add(&screen, &Screen::OnAds);
    Start({.loadDelay = 0.5, .failLoads = true});
    Seconds(0.75);
    EXPECT_EQ(screen.heard, (std::vector<E>{E::Request, E::RequestFail}));
    Ruvo_Ads::shared().CanRequestAds = false; // a song is loading
    Seconds(5);
    // Five seconds pass with the gate shut and the count stays at the first, failed load.
    EXPECT_EQ(desktop->loadsAsked(), 1);
    Ruvo_Ads::shared().CanRequestAds = true;
    Seconds(0.25);
    EXPECT_EQ(desktop->loadsAsked(), 2);
    // The retry has gone out but has no outcome yet: 0.25 seconds have passed of its 0.5 second
    // load delay.
    EXPECT_EQ(screen.heard, (std::vector<E>{E::Request, E::RequestFail, E::Request}));
}

TEST_F(Ads, SpacingBetweenInterstitials) {
    Ruvo_Ads* ads = Start({});
    auto* interval = AssetRegistry::Create<FloatAsset>("test.ads.interval");
    interval->Value(30);
    ads->adsInterval = interval;
    EXPECT_FALSE(Ruvo_Ads::ShouldShowInterstitial()); // none in the first 30 s after start
    Seconds(31);
    EXPECT_TRUE(Ruvo_Ads::ShouldShowInterstitial());
    ASSERT_TRUE(Ruvo_Ads::ShowIntertitial());
    // 20 seconds after the show is inside the interval of 30; the 11 more below make 31, which is
    // past it.
    Seconds(20);
    EXPECT_FALSE(Ruvo_Ads::ShouldShowInterstitial());
    Seconds(11);
    EXPECT_TRUE(Ruvo_Ads::ShouldShowInterstitial());
}

TEST_F(Ads, RewardedVideosGrantTheirRewardOrSayTheyAreNotReady) {
    Screen screen;
    Start({.videoDelay = 1.0, .showSeconds = 1.0});
    // The video needs a second to load, so the call returns false, yet the callback is still
    // registered and hears why.
    EXPECT_FALSE(Ruvo_Ads::ShowRewardedVideo(&screen, &Screen::OnAds, "revive"));
    Seconds(0.25);
    EXPECT_EQ(screen.heard, (std::vector<E>{E::ShowCalled, E::RewardAdsShowNotReady}));
    Seconds(1.0);
    EXPECT_TRUE(Ruvo_Ads::isVideoRewardAvailable());

    screen.heard.clear();
    EXPECT_TRUE(Ruvo_Ads::ShowRewardedVideo(&screen, &Screen::OnAds, "revive"));
    // The refused call above had already added this callback, so the second call finds it in the
    // list.
    EXPECT_EQ(Ruvo_Ads::rewardVideo_callback().Count(), 1); // the same callback joins once
    EXPECT_EQ(Ruvo_Ads::shared().cachePlacementId, "revive");
    Seconds(1.5);
    EXPECT_EQ(screen.heard, (std::vector<E>{E::ShowCalled, E::RewardAdsShowReady, E::ShowSuccess, E::Finish,
                                            E::Reward, E::Close}));
    // The one-second video closed about half a second ago, and the next one takes a second to
    // load.
    EXPECT_FALSE(Ruvo_Ads::isVideoRewardAvailable());
}

TEST_F(Ads, AShowToldToFailIsReportedAndAnEventForAnEmptyListIsLost) {
    Screen screen;
    Start({.loadDelay = 0.25, .failShows = true});
    Seconds(0.5); // RequestSuccess posted while nobody listened
    Ruvo_Ads::inter_callback().Add(&screen, &Screen::OnAds);
    Seconds(0.25);
    EXPECT_TRUE(screen.heard.empty());
    // True although the show then fails: the failure arrives only as an event, so the return value
    // does not prove that an ad was seen.
    EXPECT_TRUE(Ruvo_Ads::ShowIntertitial());
    Seconds(0.25);
    // A failed show asks for the next ad just as a closed one does.
    EXPECT_EQ(screen.heard, (std::vector<E>{E::ShowCalled, E::FullAdsShowReady, E::ShowFailed, E::Request}));
}

TEST_F(Ads, TheFullScreenAdClosesWithItsButtonAndAVideoClosedEarlyGrantsNothing) {
    engine::HeadlessInput input;
    input.SetScreen(1080, 1920, 160);
    engine::Input::SetSource(&input);
    Screen screen;
    Ruvo_Ads* ads = Start({.loadDelay = 0.25, .videoDelay = 0.25, .showSeconds = 5.0, .autoClose = false});
    Seconds(0.5);
    ASSERT_TRUE(Ruvo_Ads::ShowIntertitial(&screen, &Screen::OnAds));
    Seconds(0.25);
    auto* adScreen = ads->gameObject().GetComponent<DesktopAdScreen>();
    ASSERT_NE(adScreen, nullptr);
    EXPECT_TRUE(adScreen->shown());
    // Twice the showSeconds of 5, so with autoClose off that time does not end the ad.
    Seconds(10); // no closing by itself
    EXPECT_EQ(desktop->showing(), DesktopAdsProvider::Showing::Interstitial);
    screen.heard.clear();
    EXPECT_TRUE(engine::Ui::Press("AdClose"));
    Seconds(0.25);
    EXPECT_FALSE(adScreen->shown());
    EXPECT_EQ(screen.heard, (std::vector<E>{E::Close, E::Request}));

    // Closing the interstitial asked for another, whose events would otherwise mix into the
    // journal of the video.
    Ruvo_Ads::inter_callback().Remove(&screen, &Screen::OnAds);
    screen.heard.clear();
    ASSERT_TRUE(Ruvo_Ads::ShowRewardedVideo(&screen, &Screen::OnAds, "unlock"));
    // One second of five: closing now skips both Finish and Reward, leaving only Close.
    Seconds(1);
    EXPECT_TRUE(engine::Ui::Press("AdClose"));
    Seconds(0.25);
    EXPECT_EQ(screen.heard, (std::vector<E>{E::ShowCalled, E::RewardAdsShowReady, E::ShowSuccess, E::Close}));
    // The source is a local of this test, so the pointer must be cleared before it goes out of
    // scope.
    engine::Input::SetSource(nullptr);
}

TEST(DesktopAds, FillFollowsTheSeed) {
    // Turns a seed into a string with one character per load outcome, 1 for a fill and 0 for a
    // failure, so that whole sequences can be compared.
    auto outcomes = [](uint32_t seed) {
        struct Journal : IAdsListener {
            std::string text;
            void OnInterstitialLoadFailed(std::string_view) override { text += '0'; }
            void OnInterstitialReady() override { text += '1'; }
            void OnInterstitialOpened() override {}
            void OnInterstitialShowSucceeded() override {}
            void OnInterstitialShowFailed(std::string_view) override {}
            void OnInterstitialClicked() override {}
            void OnInterstitialClosed() override {}
            void OnRewardedVideoOpened() override {}
            void OnRewardedVideoClosed() override {}
            void OnRewardedVideoAvailabilityChanged(bool) override {}
            void OnRewardedVideoStarted() override {}
            void OnRewardedVideoEnded() override {}
            void OnRewardedVideoRewarded(std::string_view) override {}
            void OnRewardedVideoShowFailed(std::string_view) override {}
            void OnRewardedVideoClicked() override {}
        } journal;
        DesktopAdsProvider provider({.loadDelay = 1.0, .fillRate = 0.5, .seed = seed});
        // The journal is declared before the provider and so is destroyed after it; the provider's
        // listener pointer stays valid throughout.
        provider.SetListener(&journal);
        provider.Start("key", {"interstitial"});
        double now = 0;
        for (int i = 0; i < 24; ++i) {
            provider.LoadInterstitial();
            // Time moves by exactly the load delay, so each pass settles the load it has just
            // asked for.
            provider.Update(now += 1.0);
            // A filled ad is shown and closed within the pass, so that it is not left waiting when
            // the next load is asked for.
            if (provider.IsInterstitialReady()) {
                provider.ShowInterstitial();
                provider.PressClose();
            }
        }
        return journal.text;
    };
    EXPECT_EQ(outcomes(7), outcomes(7));
    EXPECT_NE(outcomes(7), outcomes(8));
    const std::string fills = outcomes(7);
    EXPECT_NE(fills.find('0'), std::string::npos);
    EXPECT_NE(fills.find('1'), std::string::npos);
}

} // namespace
