// The home screen: the best score, the last song (or the first one when it left the catalog),
// the shop marker until the shop was seen, diamonds for a watched video, the back key's
// question, and every label readable at the checked window sizes.
#include <memory>

#include "assets/IntAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/ui/Label.h"
#include "screens/home/UI_Home.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Checks what the home screen displays and where its buttons lead. Each test first puts scores,
// diamonds or a selected song into the shared assets, then calls Show, which builds the screens
// and enters Menu. Later changes are followed by a trip to Shop and back, because entering Menu is
// what brings the labels and the marker up to date.
class Home : public ScreensFixture {
protected:
    void Show() {
        Build();
        state->Value(GameState::Menu);
        Frames(2);
    }
    PlayerDataAsset* Player() { return AssetRegistry::Get<PlayerDataAsset>("player.data"); }
};

TEST_F(Home, ShowsTheBestScoreAndTheLastSongOrTheFirstWhenItIsGone) {
    // Two songs with different scores: the label must give the higher, 1200, rather than the first
    // or the sum.
    Player()->Data().SetData(1, 2, 700);
    Player()->Data().SetData(2, 3, 1200);
    SongCardData gone = Song(9, "Gone Song");
    // Id 9 is not in the catalog, so the label falls back to the first song, yet PlayLastSong must
    // not start that one in its place.
    AssetRegistry::Get<SongCardAsset>("song.selected")->Value(gone);
    Show();
    EXPECT_EQ(menu->txtBestScore->text(), "Best score 1200");
    EXPECT_EQ(menu->txtLastSongName->text(), "Sunrise Hop");
    menu->PlayLastSong(); // not in the catalog: nothing happens
    EXPECT_EQ(state->Value(), GameState::Menu);

    AssetRegistry::Get<SongCardAsset>("song.selected")->Value(Song(2, "Paper Lanterns"));
    state->Value(GameState::Shop);
    state->Value(GameState::Menu);
    EXPECT_EQ(menu->txtLastSongName->text(), "Paper Lanterns");
    EXPECT_TRUE(engine::Ui::Press("PlayLastSong"));
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    // The index is the position in the catalog, counted from 0, so the song with id 2 gives 1.
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("song.selected.index")->Value(), 1);
}

TEST_F(Home, TheShopMarkerGoesOnceTheShopWasSeenAndTheBackKeyAsksBeforeQuitting) {
    Show();
    EXPECT_TRUE(Shown("imgNotify"));
    engine::Prefs::SetInt(UI_Home::ShopSeenKey, 1);
    state->Value(GameState::Shop);
    state->Value(GameState::Menu);
    EXPECT_FALSE(Shown("imgNotify"));
    Back();
    EXPECT_EQ(popup->Value(), PopupState::ExitGame);
}

TEST_F(Home, AWatchedVideoAddsItsDiamonds) {
    auto* ads = engine::GameObject::Create("ads")->AddComponent<Ruvo_Ads>();
    ads->SetProvider(
        std::make_unique<DesktopAdsProvider>(DesktopAdsOptions{.videoDelay = 0.2, .showSeconds = 1.0}));
    Ruvo_Ads::AllowInit();
    // The balance goes into the player data first; RuntimeInit then passes it on, so the label
    // starts at 5.
    Player()->Data().Diamond(5);
    Player()->RuntimeInit();
    Show();
    Seconds(0.5f);
    EXPECT_EQ(menu->txtDiamond->text(), "5 diamonds");
    EXPECT_TRUE(engine::Ui::Press("Getdiamond"));
    // Outlasts the 1 second video. The balance then goes from 5 to 25, so one video is worth 20
    // diamonds here.
    Seconds(2.0f);
    EXPECT_EQ(Player()->Data().Diamond(), 25);
    EXPECT_EQ(menu->txtDiamond->text(), "25 diamonds");
}

TEST_F(Home, EveryLabelIsReadableAtEveryCheckedSize) {
    std::vector<SongCardData> songs;
    for (int32_t id = 1; id <= 30; ++id) {
        // Titles as long as the catalog's own songs have, and longer.
        const char* title = id % 3 == 0   ? "The Longest Night Drive Through Paper Lanterns and Neon Rain"
                            : id % 2 == 0 ? "Paper Lanterns"
                                          : "Neon Drift";
        SongCardData song = Song(id, title);
        song.author = "Orbalo Band";
        // The remainder runs through 0 to 3, so the list mixes four song types and their different
        // labels are all measured.
        song.type = static_cast<SongCardType>(id % 4);
        song.diamondPrice = 150;
        songs.push_back(song);
    }
    catalog->Value(songs);
    Player()->Data().SetData(1, 3, 123456);
    Player()->Data().Diamond(12345);
    // songs[2] has id 3, which divides by 3 and so carries the longest title. It cannot fit on the
    // home screen and has to end in an ellipsis.
    AssetRegistry::Get<SongCardAsset>("song.selected")->Value(songs[2]);
    Show();
    EXPECT_TRUE(menu->txtLastSongName->text().ends_with("\u2026")) << menu->txtLastSongName->text();
    for (const std::string& problem : testsupport::LabelProblemsAtScreens(input, [this] { Frames(2); }))
        ADD_FAILURE() << problem;
}

} // namespace
