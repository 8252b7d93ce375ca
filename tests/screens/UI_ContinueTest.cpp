// The revive offer over the desktop ads stand-in: every answer a player can give, as a table,
// the background taps that hurry the count-down, and a restart that waits for an interstitial.
#include <algorithm>

#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/Settings.h"
#include "screens/run/UI_Continue.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"
#include "startup/Async.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Drives the revive offer against a scripted ads provider and checks which game state, popup and
// balance each answer leaves behind. SetUp builds the canvases and the offer, fills in the assets
// it reads and parks the game in Play; Die then moves it to Revive, which brings the offer up. The
// tests press buttons by object name, let game time pass with Frames and Seconds, and read the
// shared state, popup and journal. The provider is started only by tests that need ads, after
// SetUp, so desktop is null in the others.
class Continue : public ScreensFixture {
protected:
    // The offer is attached to its state between BuildMainScreens and Finish, and Play is set last
    // so that Die is a real change of state. The price of 20 and the count-down of 5 seconds are
    // the base of the numbers expected in the tests below.
    void SetUp() override {
        ScreensFixture::SetUp();
        ASSERT_NE(Async::Api(), nullptr);
        engine::Prefs::SetInt("EnterTutorial", 1);
        MainScreens screens = BuildMainScreens(engine::GameObject::Create("Main"), &journal);
        offer = BuildContinueScreen(screens.screenCanvas);
        screens.ShowIn(&offer->gameObject(), {GameState::Revive});
        screens.Finish();
        AssetRegistry::Get<SongCardAsset>("song.selected")->Value(Song(2, "Paper Lanterns"));
        diamonds = AssetRegistry::Get<IntAsset>("player.diamond");
        price = AssetRegistry::Get<IntAsset>("revive.diamond.price");
        price->Value(20);
        AssetRegistry::Get<FloatAsset>("revive.countdown")->Value(5.0f);
        engine::Settings::Override("ads.connected", "false");
        state->Value(GameState::Play);
        Frames(2);
    }
    // The two frames give the screens time to react to the new state before a test looks at them.
    void Die() {
        state->Value(GameState::Revive);
        Frames(2);
    }
    UI_Continue* offer = nullptr;
    IntAsset* diamonds = nullptr;
    IntAsset* price = nullptr;
    DesktopAdsProvider* desktop = nullptr;
    // The state entered after the last visit to `name`.
    std::string After(const std::string& name) const {
        // The search runs backwards, so it stops at the latest visit, and std::prev on a reverse
        // iterator steps to the entry recorded after it. With Play, Revive, LoadSong in the
        // journal, After("Revive") gives "LoadSong".
        auto at = std::find(journal.screens.rbegin(), journal.screens.rend(), name);
        // Both a name never visited and a name that is the newest entry give an empty string; in
        // the second case nothing follows it, and stepping back from rbegin would leave the range.
        return at == journal.screens.rend() || at == journal.screens.rbegin() ? "" : *std::prev(at);
    }
    std::vector<GameState> replays; // the state at each replay mark
};

TEST_F(Continue, EveryAnswerToTheOfferEndsWhereThePlayerExpects) {
    enum class Press { Diamonds, Video, Nothing };
    // One player's answer and its outcome. The fields up to wait set the scene, with wait in
    // seconds counted after the press and after any early close; the last three are what must hold
    // then. connected is text because settings are overridden as strings.
    struct Row {
        const char* what;
        int32_t balance;
        Press press;
        DesktopAdsOptions ads;
        bool freeRevive;
        const char* connected;
        bool closeVideoEarly;
        float wait;
        GameState state;
        PopupState popup;
        int32_t balanceAfter;
    };
    // With the price at 20, a balance of 20 pays and leaves 0, while 19 opens the shop and stays
    // 19. The last row waits 6 seconds against a count-down of 5 and still expects Revive: running
    // out does not leave the screen, it only brings the close button.
    const Row rows[] = {
        {"exactly the price",
         20,
         Press::Diamonds,
         {},
         false,
         "false",
         false,
         0.5f,
         GameState::WaitForRevive,
         PopupState::None,
         0},
        {"too few diamonds: the shop",
         19,
         Press::Diamonds,
         {},
         false,
         "false",
         false,
         0.5f,
         GameState::Shop,
         PopupState::None,
         19},
        {"a video watched to its end",
         0,
         Press::Video,
         {.videoDelay = 0.1, .showSeconds = 1.0},
         false,
         "false",
         false,
         2.0f,
         GameState::WaitForRevive,
         PopupState::None,
         0},
        {"a video closed before its reward",
         0,
         Press::Video,
         {.videoDelay = 0.1, .showSeconds = 5.0, .autoClose = false},
         false,
         "false",
         true,
         2.0f,
         GameState::Revive,
         PopupState::None,
         0},
        {"a video that fails to show",
         0,
         Press::Video,
         {.videoDelay = 0.1, .failShows = true},
         false,
         "false",
         false,
         1.0f,
         GameState::Revive,
         PopupState::NoAds,
         0},
        {"no video in time, offline",
         0,
         Press::Video,
         {.noVideos = true},
         false,
         "false",
         false,
         4.0f,
         GameState::Revive,
         PopupState::NoAds,
         0},
        {"no video in time, free revive set",
         0,
         Press::Video,
         {.noVideos = true},
         true,
         "false",
         false,
         4.0f,
         GameState::WaitForRevive,
         PopupState::None,
         0},
        {"no video in time, connected",
         0,
         Press::Video,
         {.noVideos = true},
         false,
         "true",
         false,
         4.0f,
         GameState::WaitForRevive,
         PopupState::None,
         0},
        {"a video arriving while waiting",
         0,
         Press::Video,
         {.videoDelay = 1.5, .showSeconds = 0.5},
         false,
         "false",
         false,
         3.5f,
         GameState::WaitForRevive,
         PopupState::None,
         0},
        {"the count-down runs out",
         0,
         Press::Nothing,
         {},
         false,
         "false",
         false,
         6.0f,
         GameState::Revive,
         PopupState::None,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The framework has already run SetUp once and will run TearDown after the test, so each
        // row tears down first and sets up again. That keeps the calls paired and stops one row's
        // listeners, balance or ads from reaching the next.
        TearDown();
        SetUp();
        desktop = StartDesktopAds(row.ads);
        Frames(30); // let a loaded video arrive where the row has one
        AssetRegistry::Get<BoolAsset>("revive.noads.free")->Value(row.freeRevive);
        // This has to come after SetUp, which puts the setting back to "false" for each row.
        engine::Settings::Override("ads.connected", row.connected);
        diamonds->Value(row.balance);
        Die();
        EXPECT_TRUE(Shown("UI_Continue"));
        EXPECT_FALSE(Shown("ContinueClose")); // only once the count-down is over or a video came back
        if (row.press != Press::Nothing) {
            EXPECT_TRUE(
                engine::Ui::Press(row.press == Press::Diamonds ? "ContinueDiamond" : "ContinueVideo"));
        }
        // The video in this row lasts 5 seconds and does not close by itself, so closing it after
        // half a second falls well before the reward.
        if (row.closeVideoEarly) {
            Seconds(0.5f);
            desktop->PressClose();
        }
        Seconds(row.wait);
        EXPECT_EQ(state->Value(), row.state);
        EXPECT_EQ(popup->Value(), row.popup);
        EXPECT_EQ(diamonds->Value(), row.balanceAfter);
        // Applies to the rows that leave the offer open with nothing over it: the video closed
        // early and the count-down that ran out. Either way the player must now have a way to
        // decline.
        if (row.state == GameState::Revive && row.popup == PopupState::None) {
            EXPECT_TRUE(Shown("ContinueClose"));
        }
        // However the row ended, the offer must have taken its listener off the shared callback;
        // one left behind could answer a video asked for elsewhere.
        EXPECT_EQ(Ruvo_Ads::rewardVideo_callback().Count(), 0);
    }
}

TEST_F(Continue, ItsTextFitsAtEveryWindowSize) {
    Die();
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input))
        ADD_FAILURE() << problem;
}

TEST_F(Continue, BackgroundTapsHurryTheCountDownAndATapHalfASecondAfterZeroCloses) {
    Die();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(engine::Ui::Press("ContinueBackground"));
    // Each tap takes a whole second off: 5 - 4 = 1. The tolerance covers the little time that ran
    // during the frames in Die.
    EXPECT_NEAR(offer->currCountDown, 1.0f, 0.1f);
    EXPECT_TRUE(engine::Ui::Press("ContinueBackground")); // reaches zero
    Seconds(0.2f);
    // Press still returns true here, so its result only says the button took the press; the state
    // check that follows shows that nothing came of it.
    EXPECT_TRUE(engine::Ui::Press("ContinueBackground")); // too soon: nothing
    EXPECT_EQ(state->Value(), GameState::Revive);
    // Together with the 0.2 seconds above this makes 0.6 since zero, past the half second in which
    // taps are ignored.
    Seconds(0.4f);
    EXPECT_TRUE(engine::Ui::Press("ContinueBackground"));
    EXPECT_EQ(state->Value(), GameState::End);
    // Leaving for End allows the count-down again, so the next run's offer starts with one.
    EXPECT_TRUE(offer->AllowCountDown);
}

TEST_F(Continue, AfterTheShopForLackOfDiamondsTheOfferComesBackWithoutACountDown) {
    // 3 diamonds against a price of 20 send the press to the shop.
    diamonds->Value(3);
    Die();
    EXPECT_TRUE(engine::Ui::Press("ContinueDiamond"));
    EXPECT_EQ(state->Value(), GameState::Shop);
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("shop.view.state")->Value(), 1);
    Die();
    // The second offer of the same run must stand still, so the value is compared exactly after
    // two seconds, with no tolerance.
    const float left = offer->currCountDown;
    Seconds(2.0f);
    EXPECT_EQ(offer->currCountDown, left);
    EXPECT_TRUE(engine::Ui::Press("ContinueClose"));
    EXPECT_EQ(state->Value(), GameState::End);
    EXPECT_TRUE(offer->AllowCountDown);
}

TEST_F(Continue, ARestartWaitsForADueInterstitialAndSpacingHoldsAcrossRuns) {
    desktop = StartDesktopAds({.loadDelay = 0.25, .showSeconds = 1.0});
    Ruvo_Ads* ads = Ruvo_Ads::Api();
    auto* interval = AssetRegistry::Create<FloatAsset>("test.ads.interval");
    interval->Value(30);
    ads->adsInterval = interval;
    // Passes the 30 second interval set above and leaves ample time for the 0.25 second load, so
    // an interstitial is both due and ready.
    Seconds(31.0f);
    // Due: the restart waits for the interstitial's first event.
    Die();
    auto* replay = AssetRegistry::Get<BoolAsset>("loading.was.restart");
    replay->AddListener(engine::EventKey(this), [this](bool value) {
        // Only a rise to true counts as a replay, and the state at that moment is kept. Setting
        // the mark back to false further down therefore adds nothing.
        if (value) replays.push_back(state->Value());
    });
    EXPECT_TRUE(engine::Ui::Press("ContinueRestart"));
    EXPECT_EQ(state->Value(), GameState::Revive);
    EXPECT_TRUE(replays.empty());
    // Right after the press the game is still in Revive with no replay marked; the interstitial's
    // first event arrives within this tenth of a second and lets the restart go on, exactly once.
    Seconds(0.1f);
    EXPECT_EQ(replays.size(), 1u);
    EXPECT_EQ(After("Revive"), "LoadSong");
    EXPECT_EQ(Ruvo_Ads::inter_callback().Count(), 0);
    state->Value(GameState::Play); // the loading screen's part is not this test's
    // The next run dies 20 s later: too soon for another, the restart is immediate.
    Seconds(20.0f);
    state->Value(GameState::Play);
    Die();
    EXPECT_FALSE(Ruvo_Ads::ShouldShowInterstitial());
    // The mark is lowered so that the second restart can raise it again.
    replay->Value(false);
    EXPECT_TRUE(engine::Ui::Press("ContinueRestart"));
    // No time passes between the press and this check, so the second restart went through at once
    // instead of waiting for an ad.
    EXPECT_EQ(replays.size(), 2u);
    EXPECT_EQ(After("Revive"), "LoadSong");
    EXPECT_EQ(desktop->showing(), DesktopAdsProvider::Showing::None);
}

} // namespace
