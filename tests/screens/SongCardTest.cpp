// Song cards: the lock rule of each card kind as a player meets it by tapping, the explanation
// popup's song, the recycled cards of a long list.
#include <memory>

#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/RecycleView.h"
#include "catalog/RecycleView_ScrollRect.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "screens/home/UI_Home.h"
#include "screens/songlist/ListSongCardView.h"
#include "screens/songlist/SongCard.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"
#include "tests/screens/ScreensFixture.h"

namespace {

class SongCards : public ScreensFixture {
protected:
    static SongCardData Locked(int32_t id, std::string title, SongCardType type, int32_t price = 0,
                               int32_t link = 0) {
        SongCardData song = Song(id, std::move(title));
        song.type = type;
        song.diamondPrice = price;
        song.unlockSongIdLink = link;
        return song;
    }
    void BuildList(int32_t diamonds) {
        catalog->Value({Song(1, "Sunrise Hop"), Locked(2, "Paper Lanterns", SongCardType::Star, 0, 1),
                        Locked(3, "Neon Drift", SongCardType::Diamond, 50),
                        Locked(4, "Comet Rush", SongCardType::Diamond, 40),
                        Locked(5, "Tide Bells", SongCardType::Reward),
                        Locked(6, "Lost Link", SongCardType::Star, 0, 77)});
        player = AssetRegistry::Get<PlayerDataAsset>("player.data");
        player->Data().Diamond(diamonds);
        Build();
        state->Value(GameState::Menu);
        list = menu->songList;
        Frames(2);
    }
    SongCard* Card(int32_t index) {
        for (SongCard* card : list->cards)
            if (card->songIndex == index) return card;
        return nullptr;
    }
    bool Unlocked(int32_t id) { return player->Data().isSongUnlock(id, catalog->Value()); }
    Ruvo_Ads* StartAds(DesktopAdsOptions options) {
        auto* ads = engine::GameObject::Create("ads")->AddComponent<Ruvo_Ads>();
        auto provider = std::make_unique<DesktopAdsProvider>(options);
        ads->SetProvider(std::move(provider));
        Ruvo_Ads::AllowInit();
        return ads;
    }
    PlayerDataAsset* player = nullptr;
    ListSongCardView* list = nullptr;
};

TEST_F(SongCards, StarAndDiamondSongsKeepTheirRules) {
    BuildList(80);
    int32_t shown = 0; // the list is shorter than the ring: the spare cards hide
    for (SongCard* card : list->cards)
        shown += card->gameObject().activeSelf() ? 1 : 0;
    ASSERT_EQ(shown, 6);
    EXPECT_EQ(Card(2)->lockState, static_cast<int32_t>(SongCardType::Diamond));
    EXPECT_EQ(Card(2)->txtLock->text(), "50 diamonds");

    // A Star song explains which song to finish first and plays once it has its stars.
    Card(1)->OnClickPlay();
    EXPECT_EQ(popup->Value(), PopupState::UnlockSong);
    EXPECT_EQ(AssetRegistry::Get<StringAsset>("song.need.unlock")->Value(), "Sunrise Hop");
    EXPECT_EQ(state->Value(), GameState::Menu);
    Card(5)->OnClickPlay(); // its linked song is not in the catalog
    EXPECT_EQ(AssetRegistry::Get<StringAsset>("song.need.unlock")->Value(), "Previous song");
    popup->Value(PopupState::None);
    player->Data().SetData(1, 2, 900);
    player->NotifyChange();
    EXPECT_EQ(Card(0)->bestScore->text(), "Best 900");
    EXPECT_EQ(Card(1)->lockState, 0);
    player->Data().SetData(2, 0, 0); // unlocked by the stars, never scored: no best to show
    player->NotifyChange();
    EXPECT_EQ(Card(1)->bestScore->text(), "");
    Card(1)->OnClickPlay();
    EXPECT_EQ(state->Value(), GameState::LoadSong);

    // A diamond price is taken once; too few diamonds lead to the shop and change nothing.
    state->Value(GameState::Menu);
    Card(2)->OnClickPlay();
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    EXPECT_EQ(player->Data().Diamond(), 30);
    EXPECT_TRUE(Unlocked(3));
    EXPECT_EQ(Card(2)->lockState, 0);
    state->Value(GameState::Menu);
    Card(2)->OnClickPlay();
    EXPECT_EQ(player->Data().Diamond(), 30);
    state->Value(GameState::Menu);
    Card(3)->OnClickPlay();
    EXPECT_EQ(state->Value(), GameState::Shop);
    EXPECT_EQ(player->Data().Diamond(), 30);
    EXPECT_FALSE(Unlocked(4));
}

TEST_F(SongCards, AVideoSongOpensOnlyAfterItsVideoIsWatchedToTheEnd) {
    Ruvo_Ads* ads = StartAds({.videoDelay = 0.5, .showSeconds = 3.0, .autoClose = false});
    BuildList(0);
    auto* desktop = static_cast<DesktopAdsProvider*>(ads->provider());
    SongCard* card = Card(4);
    // Before a video is available the waiting popup shows and the card tries again.
    card->OnClickPlay();
    EXPECT_EQ(popup->Value(), PopupState::Waiting);
    Seconds(1.0f);
    ASSERT_EQ(desktop->showing(), DesktopAdsProvider::Showing::RewardedVideo);
    Seconds(1.0f);
    desktop->PressClose(); // closed early
    Seconds(1.0f);
    EXPECT_FALSE(Unlocked(5));
    EXPECT_EQ(state->Value(), GameState::Menu);

    card->OnClickPlay();
    Seconds(0.5f);
    ASSERT_EQ(desktop->showing(), DesktopAdsProvider::Showing::RewardedVideo);
    card->Reset(0); // the list moved on while the video played
    Seconds(3.0f);
    desktop->PressClose();
    Seconds(1.0f);
    EXPECT_TRUE(Unlocked(5));
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("song.selected.index")->Value(), 4);
    EXPECT_EQ(Ruvo_Ads::rewardVideo_callback().Count(), 0);
}

TEST_F(SongCards, ALongListScrollsThroughAFewCards) {
    std::vector<SongCardData> songs;
    for (int32_t id = 1; id <= 500; ++id)
        songs.push_back(Song(id, "Song " + std::to_string(id)));
    catalog->Value(songs);
    Build();
    state->Value(GameState::Menu);
    list = menu->songList;
    Frames(2);
    const size_t ring = list->cards.size();
    EXPECT_LT(ring, static_cast<size_t>(12));
    list->Scroll(100.0f);
    Frames(2);
    ASSERT_NE(Card(100), nullptr);
    EXPECT_EQ(Card(100)->songName->text(), "Song 101");
    // Three notches of the mouse wheel towards the player, over the list's edge beside the cards.
    const engine::UiRect view = list->scrollArea->viewport()->screenRect();
    input.Tap({view.min.x + 2.0f, view.center().y});
    Frames(2);
    const float before = list->recycleView->view->itemPosition();
    input.TurnWheel(-3.0f);
    Frames(2);
    ASSERT_NE(Card(103), nullptr);
    EXPECT_NEAR(list->recycleView->view->itemPosition() - before, 3.0f, 1e-3f);
    EXPECT_EQ(state->Value(), GameState::Menu);
    list->Scroll(1000.0f); // past the end stops at the last song
    Frames(2);
    ASSERT_NE(Card(499), nullptr);
    EXPECT_EQ(Card(499)->songName->text(), "Song 500");
    EXPECT_EQ(list->cards.size(), ring);
}

} // namespace
