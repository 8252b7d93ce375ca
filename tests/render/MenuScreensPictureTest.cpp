// The menu's screens drawn by the OpenGL renderer at the window's 540 x 960: the home screen with
// locked and unlocked song cards, the locked song's explanation, the settings with the offset
// tuner and the theme shop. ORBALO_SCREENS_DIR=docs/screens keeps the pictures.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/ui/Ui.h"
#include "screens/MainScreens.h"
#include "screens/UI_Manager.h"
#include "screens/home/UI_Home.h"
#include "screens/songlist/ListSongCardView.h"
#include "screens/songlist/SongCard.h"
#include "tests/render/ScreenPictureFixture.h"

namespace {

using namespace engine;

// Walks one set of menu screens through home, the unlock popup, the settings and the shop, taking
// a picture at each stop. The shared registry assets drive it: the catalogue, player data and
// selected song are filled first, the screens are built on them, and then writes to the game state
// and popup state choose what is shown. Frames run between a change and its picture so that the
// screens can follow it, and each popup is set back to None before the next stop.
class MenuScreensPictureTest : public testsupport::ScreenPictureFixture {};

TEST_F(MenuScreensPictureTest, TheMenusScreensAreDrawn) {
    Prefs::SetInt("EnterTutorial", 1);
    auto* catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
    // The price defaults to 0, so just the two Diamond songs pass one, 150 and 300.
    auto song = [](int32_t id, const char* title, const char* author, SongCardType type, int32_t price = 0) {
        SongCardData s;
        s.id = id, s.title = title, s.author = author, s.assetId = "song" + std::to_string(id), s.type = type;
        s.diamondPrice = price;
        s.unlockSongIdLink = 5;
        return s;
    };
    catalog->Value({song(1, "Sunrise Hop", "Orbalo", SongCardType::Open),
                    song(2, "Paper Lanterns", "Orbalo", SongCardType::Star),
                    song(3, "Neon Drift", "Orbalo", SongCardType::Diamond, 150),
                    song(4, "Comet Rush", "Orbalo", SongCardType::Reward),
                    song(5, "Glass Orbit Over the Sleeping City at Dawn", "Orbalo", SongCardType::Open),
                    song(6, "Copper Skyline", "Orbalo", SongCardType::Diamond, 300)});
    auto* player = AssetRegistry::Get<PlayerDataAsset>("player.data");
    player->Data().Diamond(240);
    player->Data().SetData(1, 3, 1250);
    player->RuntimeInit();
    // Index 4 is the song with id 5, the one with the long title.
    AssetRegistry::Get<SongCardAsset>("song.selected")->Value(catalog->Value()[4]);
    MainScreens screens = BuildMainScreens(GameObject::Create("Main"));
    screens.Finish();
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    auto* popup = AssetRegistry::Get<PopupStateAsset>("popup.state");

    state->Value(GameState::Menu);
    Frames(10);
    auto shot = Picture("home");
    // The next line dereferences the picture, so a null one has to end the test here.
    ASSERT_TRUE(shot);
    EXPECT_GT(Near(*shot, 255, 217, 77), 500) << "no yellow button in home.png";

    // Cards are indexed from 0, so this is the card of song 2, Paper Lanterns.
    screens.home->songList->cards[1]->OnClickPlay(); // a Star song
    Frames(30);
    Picture("unlock-song-popup");
    popup->Value(PopupState::None);
    Frames(20);

    popup->Value(PopupState::Settings);
    Frames(30);
    Picture("settings");
    popup->Value(PopupState::None);
    Frames(20);

    state->Value(GameState::Shop);
    Frames(10);
    ASSERT_TRUE(Ui::Press("Theme3")); // Nebula for 300: too few diamonds, the message
    Frames(30);
    Picture("shop-not-enough-diamonds");
    // The message has to be gone before the same theme is pressed again below.
    popup->Value(PopupState::None);
    Frames(20);
    // 900 covers the price of 300 that 240 did not, so the same press now takes the other path.
    player->Data().Diamond(900);
    player->RuntimeInit();
    ASSERT_TRUE(Ui::Press("Theme3"));
    Frames(5);
    shot = Picture("shop");
    ASSERT_TRUE(shot);
}

} // namespace
