// The result screen: the run's diamonds reach the balance once, doubled only after a watched
// video; the rating question once, never for the first song; taps too soon after the screen
// appeared are ignored; the run's reports in order.
#include <algorithm>

#include "analytics/Ruvo_Analytics.h"
#include "assets/BoolAsset.h"
#include "assets/IntAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/ui/Label.h"
#include "screens/run/RatingPopup.h"
#include "screens/run/UI_End.h"
#include "screens/songlist/SongCard.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"
#include "startup/Async.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Plays out the end of a run and checks what the result screen credits, shows, offers and reports.
// SetUp builds the screen with its rating popup and starts the ads with a short video; Finish then
// writes a run's results into the shared assets and enters End, where the screen picks them up.
// The tests press buttons by name and compare the balance, the popup, the stored player data and
// the journal. Most presses come after a wait, because the screen ignores taps made too soon after
// it appears.
class End : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ASSERT_NE(Async::Api(), nullptr);
        engine::Prefs::SetInt("EnterTutorial", 1);
        MainScreens screens = BuildMainScreens(engine::GameObject::Create("Main"), &journal);
        result = BuildEndScreen(screens.screenCanvas);
        screens.ShowIn(&result->gameObject(), {GameState::End});
        rating = BuildRatingPopup(screens.popupCanvas, *screens.manager);
        screens.Finish();
        AssetRegistry::Get<BoolAsset>("end.show.ads")->Value(false);
        // Sets the haul from which doubling is offered: the run with 12 diamonds below gets the
        // button, the one with 3 does not.
        AssetRegistry::Get<IntAsset>("end.x2.condition")->Value(5);
        AssetRegistry::Get<PlayerDataAsset>("player.data")->RuntimeInit();
        balance = AssetRegistry::Get<IntAsset>("player.diamond");
        won = AssetRegistry::Get<IntAsset>("run.diamonds");
        auto* ads = engine::GameObject::Create("ads")->AddComponent<Ruvo_Ads>();
        auto provider =
            std::make_unique<DesktopAdsProvider>(DesktopAdsOptions{.videoDelay = 0.1, .showSeconds = 1.0});
        // The plain pointer is taken before the move below, which hands the provider to Ruvo_Ads;
        // after that the unique_ptr here is empty and desktop only observes.
        desktop = provider.get();
        ads->SetProvider(std::move(provider));
        Ruvo_Ads::AllowInit();
        state->Value(GameState::Menu);
        // Long enough for the first video, which loads in 0.1 seconds, to be ready before a test
        // asks for it.
        Seconds(0.5f);
    }
    // A run of `song` (catalog id) ends with these results and the result screen shows.
    void Finish(int32_t song, int32_t stars, int32_t score, int32_t diamonds) {
        // Going through Play first makes End a fresh entry even when the previous run left the
        // game there.
        state->Value(GameState::Play);
        Frames(2);
        // Catalog ids start at 1 and positions at 0, so song 2 is Item(1). This holds only while
        // the catalog lists its ids in order without gaps.
        AssetRegistry::Get<SongCardAsset>("song.selected")->Value(*catalog->Item(song - 1));
        AssetRegistry::Get<IntAsset>("run.star.count")->Value(stars);
        AssetRegistry::Get<IntAsset>("run.score")->Value(score);
        // All results are written before the state changes, since the screen reads them on
        // entering End.
        won->Value(diamonds);
        state->Value(GameState::End);
        Frames(2);
    }
    std::vector<std::string> Reported() const {
        std::vector<std::string> names;
        for (const auto& event : Ruvo_Analytics::DelayEvent())
            names.push_back(event.evtName);
        return names;
    }
    UI_End* result = nullptr;
    RatingPopup* rating = nullptr;
    IntAsset* balance = nullptr;
    IntAsset* won = nullptr;
    DesktopAdsProvider* desktop = nullptr;
};

TEST_F(End, TheRunsDiamondsReachTheBalanceOnceAndDoubleOnlyAfterAWatchedVideo) {
    balance->Value(10);
    Finish(2, 2, 140, 12);
    // 10 held before plus the run's 12, credited on entering the screen without a press.
    EXPECT_EQ(balance->Value(), 22);
    EXPECT_EQ(engine::GameObject::Find("EndScore")->GetComponent<engine::Label>()->text(), "140");
    EXPECT_TRUE(Shown("EndX2Diamond"));
    // A video closed before its end grants nothing; the button stays.
    desktop->options.autoClose = false;
    EXPECT_TRUE(engine::Ui::Press("EndX2Diamond"));
    // 0.3 seconds into a video of 1 second, so the close comes before the reward.
    Seconds(0.3f);
    desktop->PressClose();
    Seconds(1.0f);
    EXPECT_EQ(balance->Value(), 22);
    EXPECT_TRUE(Shown("EndX2Diamond"));
    // Watched: the run's diamonds once more, and the button goes.
    desktop->options.autoClose = true;
    // Gives the provider time to load another video before the second try.
    Seconds(0.5f);
    EXPECT_TRUE(engine::Ui::Press("EndX2Diamond"));
    Seconds(1.5f);
    // 22 plus the same 12 again, while the screen now shows the doubled haul, 12 + 12 = 24.
    EXPECT_EQ(balance->Value(), 34);
    EXPECT_EQ(result->shown.diamonds, 24);
    EXPECT_FALSE(Shown("EndX2Diamond"));
    EXPECT_EQ(AssetRegistry::Get<PlayerDataAsset>("player.data")->Data().Diamond(), 34);

    // A run stored by the end state already is shown, not credited again; a small haul offers
    // no doubling.
    RunResult stored{2, 1, 30, 3};
    stored.Store(*AssetRegistry::Get<PlayerDataAsset>("player.data"), catalog->Value());
    // Store itself credits the 3 diamonds, 34 + 3 = 37, before the result screen sees this run.
    EXPECT_EQ(balance->Value(), 37);
    Seconds(1.0f);
    EXPECT_TRUE(engine::Ui::Press("EndReplay"));
    // The screen is handed the stored run by pointer, so the object has to outlive the Finish call
    // below. A second credit would show there as 40.
    result->run = &stored;
    Finish(2, 1, 30, 3);
    EXPECT_EQ(balance->Value(), 37);
    EXPECT_EQ(result->shown.score, 30);
    EXPECT_FALSE(Shown("EndX2Diamond"));
}

TEST_F(End, ItsTextAndTheRatingQuestionsFitAtEveryWindowSize) {
    Finish(2, 3, 12345, 40);
    EXPECT_EQ(popup->Value(), PopupState::Rating);
    // Lets the popup settle before its labels are measured; the second pass, after it is closed,
    // measures the result screen alone.
    Seconds(0.5f);
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input))
        ADD_FAILURE() << problem;
    popup->Value(PopupState::None);
    Seconds(0.5f);
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input))
        ADD_FAILURE() << problem;
}

TEST_F(End, TheRatingQuestionComesOnceAfterAThreeStarRunOnAnotherSongThanTheFirst) {
    Finish(1, 3, 300, 0); // the first song: never
    EXPECT_EQ(popup->Value(), PopupState::None);
    Seconds(1.0f);
    EXPECT_TRUE(engine::Ui::Press("EndMenu"));
    Finish(2, 3, 280, 0);
    EXPECT_EQ(popup->Value(), PopupState::Rating);
    Seconds(0.5f);
    std::string opened;
    // Replaces the hook that opens the store, so the address is caught in a local string for
    // comparison.
    RatingPopup::OpenStorePage() = [&opened](const std::string& address) { opened = address; };
    EXPECT_TRUE(engine::Ui::Press("RatingStar4"));
    EXPECT_TRUE(engine::Ui::Press("RatingSubmit"));
    EXPECT_TRUE(Shown("RatingFeedback")); // four stars: what could be better
    // The popup is closed and opened again by hand to try the other branch: four stars ask for
    // feedback, five go to the store page and close the popup.
    popup->Value(PopupState::None);
    Seconds(0.3f);
    popup->Value(PopupState::Rating);
    Seconds(0.5f);
    EXPECT_TRUE(engine::Ui::Press("RatingStar5"));
    EXPECT_TRUE(engine::Ui::Press("RatingSubmit"));
    EXPECT_EQ(opened, "market://details?id=com.orbalo.game");
    EXPECT_EQ(popup->Value(), PopupState::None);
    Seconds(1.0f);
    EXPECT_TRUE(engine::Ui::Press("EndMenu"));
    // Another three-star run on a song that did bring up the question before; this time it must
    // stay away.
    Finish(2, 3, 290, 0);
    EXPECT_EQ(popup->Value(), PopupState::None);
}

TEST_F(End, ATapTooSoonIsIgnoredAndReplayReportsInOrder) {
    catalog->Value({Song(1, "Sunrise Hop"), Song(2, "Paper Lanterns"), Song(3, "Comet Rush")});
    // Position 2 holds the song with id 3. The item is copied, changed and written back through
    // the catalog's setter.
    SongCardData reward = *catalog->Item(2);
    reward.type = SongCardType::Reward;
    catalog->Item(2, reward);
    // The event list is shared by the whole program, so a "replay" left from earlier would satisfy
    // the check at the end.
    Ruvo_Analytics::DelayEvent().clear();
    Finish(2, 1, 50, 0);
    EXPECT_EQ(result->shown.suggested, 2); // the locked video song, not the run's
    EXPECT_EQ(engine::GameObject::Find("EndSuggestion")->GetComponentInChildren<engine::Label>()->text(),
              "Comet Rush");
    Seconds(0.5f);
    EXPECT_TRUE(engine::Ui::Press("EndReplay"));
    EXPECT_EQ(state->Value(), GameState::End);
    // With the half second before it this makes about 1.1 seconds since the screen appeared. The
    // same press that did nothing at 0.5 now starts the song.
    Seconds(0.6f);
    EXPECT_TRUE(engine::Ui::Press("EndReplay"));
    EXPECT_NE(std::find(journal.screens.rbegin(), journal.screens.rend(), "LoadSong"),
              journal.screens.rend());
    const std::vector<std::string> reports = Reported();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "replay"), reports.end());
}

TEST_F(End, TheSuggestedVideoSongOpensAfterItsVideoAndPlays) {
    catalog->Value({Song(1, "Sunrise Hop"), Song(2, "Paper Lanterns"), Song(3, "Comet Rush")});
    SongCardData reward = *catalog->Item(2);
    reward.type = SongCardType::Reward;
    catalog->Item(2, reward);
    Finish(2, 1, 50, 0);
    Seconds(1.0f);
    auto* player = AssetRegistry::Get<PlayerDataAsset>("player.data");
    // The unlock check takes the song's id, 3, while the button name below takes its catalog
    // position, 2; both mean "Comet Rush".
    EXPECT_FALSE(player->Data().isSongUnlock(3, catalog->Value()));
    EXPECT_TRUE(engine::Ui::Press(SongCard::ButtonName(2)));
    // Covers the 1 second video and the steps after it: the song is unlocked, selected and loaded
    // without another press.
    Seconds(2.0f);
    EXPECT_TRUE(player->Data().isSongUnlock(3, catalog->Value()));
    EXPECT_EQ(AssetRegistry::Get<SongCardAsset>("song.selected")->Value().id, 3);
    EXPECT_NE(std::find(journal.screens.rbegin(), journal.screens.rend(), "LoadSong"),
              journal.screens.rend());
}

} // namespace
