/*
 * Exercises reminders, the haptics switch and rewarded videos through their public calls. The
 * tests create components on game objects, give them the assets or provider they work with, and
 * call AllowInit before using the static calls. Results are then read where they end up: the
 * reminder schedule, the cache, the analytics journal, the popup asset and the counters fed by the
 * helper's events. The reward tests move engine time forward in chosen steps, so each expectation
 * belongs to a known moment of the wait.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/AnalyticsJournal.h"
#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/ListStringAsset.h"
#include "assets/PopupStateAsset.h"
#include "delivery/Ruvo_Web.h"
#include "device/LocalNotification.h"
#include "device/Ruvo_Haptics.h"
#include "device/Ruvo_LocalNotification.h"
#include "device/Ruvo_RewardAdsHelper.h"
#include "device/ToggleVibration.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "services/DesktopAdsProvider.h"
#include "startup/Async.h"
#include "tests/support/FreshRuntime.h"

using namespace std::chrono;

class DeviceTest : public testsupport::FreshRuntime {};

TEST_F(DeviceTest, EveryStartReplacesTheDailyReminders) {
    auto* messages = AssetRegistry::Get<ListStringAsset>("notification.messages");
    ASSERT_EQ(messages->Value().size(), 3u);
    for (int start = 0; start < 2; ++start) {
        // Each pass acts as a fresh app start over the same data directory. If the second start
        // added to the reminders of the first, six would be scheduled below and not three.
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
        auto* service = engine::GameObject::Create("n")->AddComponent<Ruvo_LocalNotification>();
        service->dailyNotificationMessages = AssetRegistry::Get<ListStringAsset>("notification.messages");
        Ruvo_LocalNotification::AllowInit();
        EXPECT_TRUE(Ruvo_LocalNotification::IsReady());
    }
    auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    auto scheduled = LocalNotification::Scheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    // Sorting by id ties index i to reminder i, so the checks do not depend on the order in which
    // Scheduled lists them.
    std::sort(scheduled.begin(), scheduled.end(), [](auto& a, auto& b) { return a.id < b.id; });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scheduled[i].id, i);
        EXPECT_EQ(scheduled[i].title, "Orbalo 3");
        EXPECT_EQ(scheduled[i].channel, "keltra2_channel");
        // Push times are in seconds since the epoch, one day apart: 86400, 172800 and 259200
        // seconds from now for ids 0, 1 and 2. The 5 seconds allow for the time between scheduling
        // and reading the clock.
        EXPECT_NEAR(scheduled[i].pushTime - now, 86400 * (i + 1), 5);
    }
    // Two days later the first two have come due: shown once, then gone.
    engine::LogCapture capture;
    // 49 hours is 176400 seconds, past the first two push times but short of the third at 259200,
    // so one reminder must remain.
    EXPECT_EQ(LocalNotification::ShowDue(system_clock::now() + hours(49)), 2);
    EXPECT_EQ(LocalNotification::Scheduled().size(), 1u);
}

TEST_F(DeviceTest, HapticsPulseOnlyWhileSwitchedOnAndTheSwitchIsKept) {
    auto* enabled = AssetRegistry::Get<BoolAsset>("settings.haptics");
    auto* haptics = engine::GameObject::Create("h")->AddComponent<Ruvo_Haptics>();
    haptics->enableHaptics = enabled;
    Ruvo_Haptics::AllowInit();
    Ruvo_Haptics::Light();
    // The first pulse was counted while the switch was on. The two calls after this line must
    // leave the counts at 1 and 0.
    enabled->Value(false);
    Ruvo_Haptics::Light();
    Ruvo_Haptics::Medium();
    EXPECT_EQ(Ruvo_Haptics::lightCount(), 1);
    EXPECT_EQ(Ruvo_Haptics::mediumCount(), 0);

    auto* analytics = engine::GameObject::Create("a")->AddComponent<Ruvo_Analytics>();
    Ruvo_Analytics::AllowInit();
    auto* toggle = engine::GameObject::Create("t")->AddComponent<ToggleVibration>();
    toggle->enableHaptics = enabled;
    toggle->Toggle();
    EXPECT_TRUE(enabled->Value());
    std::string stored;
    // The switch must have reached the cache as text, not just changed in memory, for the choice
    // to outlast the runtime.
    ASSERT_TRUE(Ruvo_Web::readFromCache(enabled->CacheName(), stored));
    EXPECT_EQ(stored, "True");
    // The journal is read after two frames have run, and all its records are searched, so other
    // events in it do not matter.
    engine::Engine::RunFrames(2);
    bool reported = false;
    for (const auto& record : analytics->journal()->All())
        reported = reported || record.line.find(R"("event":"vibration_setting","params":{"status":"ON"})") !=
                                   std::string::npos;
    EXPECT_TRUE(reported);
}

class RewardHelperTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // 0.125 is exact in binary, and the waits in these tests are multiples of it (2.75 is 22
        // steps), so no rounding builds up near the deadlines.
        engine::Time::UseSimulatedClock(0.125);
        ASSERT_NE(Async::Api(), nullptr);
        helper = AssetRegistry::Get<Ruvo_RewardAdsHelper>("ads.reward.helper");
        popup = AssetRegistry::Get<PopupStateAsset>("popup.state");
        helper->OnRewardedCallBack.Add(engine::EventKey{this, 1}, [this] { ++rewards; });
        helper->OnError.Add(engine::EventKey{this, 2}, [this] { ++errors; });
        helper->OnShowSuccess.Add(engine::EventKey{this, 3}, [this] { ++shown; });
    }
    // The provider is set before AllowInit, so the ads start with the options of the test. Call
    // this before helper->Show.
    void StartAds(DesktopAdsOptions options) {
        auto* ads = engine::GameObject::Create("ads")->AddComponent<Ruvo_Ads>();
        ads->SetProvider(std::make_unique<DesktopAdsProvider>(options));
        Ruvo_Ads::AllowInit();
    }
    Ruvo_RewardAdsHelper* helper = nullptr;
    PopupStateAsset* popup = nullptr;
    int rewards = 0, errors = 0, shown = 0;
};

TEST_F(RewardHelperTest, NoVideoWithinThreeSecondsEndsOnTheNoVideoPopup) {
    StartAds({.noVideos = true});
    engine::LogCapture capture;
    helper->Show("diamond", false);
    EXPECT_EQ(popup->Value(), PopupState::Waiting);
    EXPECT_TRUE(capture.HasWarning("Ads not ready"));
    // The two runs bracket the limit: no error at 2.75 seconds, exactly one by 3.25.
    engine::Engine::RunSeconds(2.75);
    EXPECT_EQ(errors, 0);
    engine::Engine::RunSeconds(0.5);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(popup->Value(), PopupState::NoAds);
    // Running on shows that giving up happens once and does not repeat.
    engine::Engine::RunSeconds(3);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(RewardHelperTest, AVideoArrivingWhileWaitingIsShownAtTheNextCheckAndRewards) {
    // The video is ready after 1 second, yet at 1.25 it is still not shown, because the helper
    // looks for it at intervals.
    StartAds({.videoDelay = 1.0, .showSeconds = 1.0});
    helper->Show("x2diamond", false);
    engine::Engine::RunSeconds(1.25);
    EXPECT_EQ(shown, 0);
    engine::Engine::RunSeconds(0.5); // the check at 1.5 s finds the video
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(popup->Value(), PopupState::None);
    // This runs to 3.75 seconds, past both the end of the one-second video and the three-second
    // limit, so a wait that was not called off would show up in errors.
    engine::Engine::RunSeconds(2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(errors, 0);
}
