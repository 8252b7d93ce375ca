// The run's screens drawn by the OpenGL renderer at the window's 540 x 960: play with its stars
// and progress, the endless banner, the hold screen, the revive offer, the waiting spinner over
// it and the result. ORBALO_SCREENS_DIR=docs/screens keeps the pictures.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "screens/MainScreens.h"
#include "screens/UI_Manager.h"
#include "screens/run/RunScreens.h"
#include "screens/run/UI_End.h"
#include "tests/render/ScreenPictureFixture.h"

namespace {

using namespace engine;

// Walks one set of screens through a run by writing shared assets from the registry, letting
// frames pass so the screens can react, and taking a picture at each stage. Values carry over from
// one stage to the next, so the order of the writes matters. The play, revive and result pictures
// must load back; the others are drawn without a check on them.
class RunScreensPictureTest : public testsupport::ScreenPictureFixture {};

TEST_F(RunScreensPictureTest, TheRunsScreensAreDrawn) {
    Prefs::SetInt("EnterTutorial", 1);
    auto* catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
    SongCardData first, second, third;
    first.id = 1, first.title = "Sunrise Hop", first.assetId = "sunrise_hop";
    second.id = 2, second.title = "Paper Lanterns", second.assetId = "paper_lanterns";
    third.id = 3, third.title = "Comet Rush", third.assetId = "comet_rush", third.type = SongCardType::Reward;
    catalog->Value({first, second, third});
    AssetRegistry::Get<SongCardAsset>("song.selected")->Value(second);
    // With the end index at 40, note 26 is 65 percent of the way, 40 is the end itself and 41
    // belongs to the next round.
    AssetRegistry::Get<IntAsset>("level.end.note.index")->Value(40);
    AssetRegistry::Get<BoolAsset>("level.endless.enabled")->Value(true);
    AssetRegistry::Get<BoolAsset>("end.show.ads")->Value(false);
    MainScreens screens = BuildMainScreens(GameObject::Create("Main"));
    const RunScreens run = AddRunScreens(screens);
    UI_End* result = run.result;
    screens.Finish();
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    auto* note = AssetRegistry::Get<IntAsset>("ball.note");

    state->Value(GameState::Play);
    Frames(2);
    AssetRegistry::Get<IntAsset>("run.score")->Value(86);
    AssetRegistry::Get<IntAsset>("run.diamonds")->Value(7);
    // Goes through each note instead of jumping to 26, so whatever follows the value gets every
    // change; no frame passes in between.
    for (int i = 1; i <= 26; ++i)
        note->Value(i);
    Frames(40);
    auto shot = Picture("play-stars-progress");
    ASSERT_TRUE(shot);
    // Near takes red from 226 up, green 188 to 246 and blue 38 to 116 here, so slightly shaded
    // yellow counts too.
    EXPECT_GT(Near(*shot, 255, 217, 77), 200) << "no lit star in play-stars-progress.png";

    note->Value(40);
    Frames(40);
    Picture("endless-banner");
    state->Value(GameState::Hold_Tutorial);
    Frames(20);
    Picture("hold-tutorial");
    state->Value(GameState::FirstTime_Tutorial);
    Frames(20);
    Picture("first-time-tutorial");

    note->Value(41); // the next round has started: the banner is gone
    state->Value(GameState::Revive);
    Frames(70);
    shot = Picture("revive-offer");
    ASSERT_TRUE(shot);
    EXPECT_GT(Near(*shot, 255, 217, 77), 2000) << "no count-down ring in revive-offer.png";
    // The state stays at Revive under the popup, which puts the spinner over the offer; the popup
    // is cleared again before the result is drawn.
    AssetRegistry::Get<PopupStateAsset>("popup.state")->Value(PopupState::Waiting);
    Frames(30);
    Picture("waiting-popup");
    AssetRegistry::Get<PopupStateAsset>("popup.state")->Value(PopupState::None);
    Frames(20);

    // The totals are written before the state turns to End, so the result cannot open with the 86
    // points left from play.
    AssetRegistry::Get<IntAsset>("run.star.count")->Value(2);
    AssetRegistry::Get<IntAsset>("run.score")->Value(132);
    AssetRegistry::Get<IntAsset>("run.diamonds")->Value(9);
    state->Value(GameState::End);
    Frames(150);
    shot = Picture("result");
    ASSERT_TRUE(shot);
    EXPECT_EQ(result->shown.score, 132);
}

} // namespace
