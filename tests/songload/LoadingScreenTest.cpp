// The song-loading screen on the built-in catalog (the game's own copies, no network): a
// restart skips the loading, the theme is re-picked from the second load on, the bar's steps,
// the ad wait and the calibration's second.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "analytics/Ruvo_Analytics.h"
#include "app/Game.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/net/Network.h"
#include "gameplay/ListNoteDataAsset.h"
#include "items/PlayerDataItems.h"
#include "items/ThemeInfo.h"
#include "screens/UI_LoadingSong.h"
#include "tests/support/FreshRuntime.h"

namespace {

class LoadingScreen : public testsupport::FreshRuntime {
protected:
    void TearDown() override {
        engine::Application::SetPlaying(false);
        FreshRuntime::TearDown();
    }
    // A world on the built-in catalog; quality preset 2 (no calibration) unless told otherwise.
    // With `countThemePicks` the re-picks are counted instead of reaching the game's theme list.
    std::unique_ptr<Game> World(float wait4Ads, int qualityLevel = 2,
                                DesktopAdsOptions ads = GameOptions::HeadlessAds(),
                                bool countThemePicks = true) {
        engine::Prefs::SetInt("ruvo.quality.level", qualityLevel);
        AssetRegistry::Get<FloatAsset>("loading.wait.ads")->Value(wait4Ads);
        GameOptions options;
        options.ads = ads;
        auto world = std::make_unique<Game>(options);
        world->PrepareSongLoading();
        world->ReadCatalog(Game::BuiltInCatalog());
        if (countThemePicks) world->loading->listThemes = [this] { ++themePicks; };
        engine::Engine::Step(); // the services start
        return world;
    }
    void Menu() { AssetRegistry::Get<GameStateAsset>("game.state")->Value(GameState::Menu); }
    // Chooses song 0 and runs frames (each at least a millisecond of real time, so the music
    // library's own thread keeps pace) until the pre-play screen, recording the bar after each
    // frame and the frames that followed the content's arrival.
    struct Trace {
        std::vector<float> bar;
        int afterContent = -1;
        GameState end = GameState::Menu;
    };
    Trace LoadTracing(Game& world, int maxFrames = 3000) {
        Trace trace;
        world.catalog->PlaySong(0);
        auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
        for (int i = 0; i < maxFrames && state->Value() == GameState::LoadSong; ++i) {
            engine::Engine::Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            trace.bar.push_back(world.loading->progress());
            const auto& events = Ruvo_Analytics::DelayEvent();
            if (trace.afterContent < 0 && !events.empty() && events.back().evtName == "midi_load_success")
                trace.afterContent = 0;
            if (trace.afterContent >= 0) ++trace.afterContent;
        }
        trace.end = state->Value();
        return trace;
    }
    int themePicks = 0;
};

TEST_F(LoadingScreen, ARestartSkipsTheLoadingAndTheThemeIsRepickedFromTheSecondLoadOn) {
    auto world = World(0);
    ASSERT_TRUE(world->Load(0).ready);
    EXPECT_EQ(themePicks, 0); // the first load of the first session keeps the theme
    Menu();
    ASSERT_TRUE(world->Load(0).ready);
    EXPECT_EQ(themePicks, 1);

    int rebuilt = 0;
    auto* timeline = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
    timeline->AddListenner(engine::EventKey{this, 1}, [&] { ++rebuilt; });
    const size_t events = Ruvo_Analytics::DelayEvent().size();
    AssetRegistry::Get<BoolAsset>("loading.was.restart")->Value(true);
    Menu();
    const SongLoadResult restart = world->Load(0);
    ASSERT_TRUE(restart.ready);
    EXPECT_EQ(restart.state, GameState::Tutorial);
    EXPECT_LE(restart.frames, 5);
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(Ruvo_Analytics::DelayEvent().size(), events); // nothing fetched, nothing reported
    EXPECT_FALSE(AssetRegistry::Get<BoolAsset>("loading.was.restart")->Value());
    EXPECT_EQ(themePicks, 1);
    timeline->RemoveListenner(engine::EventKey{this, 1});
}

// The game's own theme list: the first load of a first session keeps the theme, and every load
// after it steps to another of the themes the player selected (the two free ones here).
TEST_F(LoadingScreen, EachLaterLoadStepsToAnotherOfThePlayersSelectedThemes) {
    auto world = World(0, 2, GameOptions::HeadlessAds(), false);
    auto* current = AssetRegistry::Get<ThemeAsset>("theme.current");
    const std::vector<int32_t> selected =
        AssetRegistry::Get<PlayerDataItems>("player.items")->SelectedThemeIDs();
    ASSERT_EQ(selected, (std::vector<int32_t>{1, 2}));
    ASSERT_TRUE(world->Load(0).ready);
    EXPECT_TRUE(current->Value().name.empty());
    std::vector<int32_t> shown;
    for (int load = 0; load < 3; ++load) {
        Menu();
        ASSERT_TRUE(world->Load(0).ready);
        shown.push_back(current->Value().ThemeID);
    }
    for (int32_t id : shown)
        EXPECT_TRUE(std::find(selected.begin(), selected.end(), id) != selected.end()) << id;
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
}

TEST_F(LoadingScreen, ACachedSongLeavesTheBarAtZeroUntilTheEnd) {
    auto world = World(0);
    const Trace trace = LoadTracing(*world);
    ASSERT_EQ(trace.end, GameState::FirstTime_Tutorial);
    // Nothing to download, no ad wait: 0 on every frame until the last step sets 1.
    const auto first1 = std::find(trace.bar.begin(), trace.bar.end(), 1.0f);
    ASSERT_NE(first1, trace.bar.end());
    EXPECT_TRUE(std::all_of(trace.bar.begin(), first1, [](float p) { return p == 0.0f; }));
    EXPECT_TRUE(std::all_of(first1, trace.bar.end(), [](float p) { return p == 1.0f; }));
    EXPECT_LE(trace.bar.end() - first1, 2);
}

TEST_F(LoadingScreen, TheAdWaitFillsTheBarFromSevenTenthsUntilAnAdIsReady) {
    if (!engine::Network::IsReachable()) GTEST_SKIP() << "without any network the ad wait ends at once";
    DesktopAdsOptions never = GameOptions::HeadlessAds();
    never.fillRate = 0;
    auto world = World(3.0f, 2, never);
    const Trace trace = LoadTracing(*world);
    ASSERT_EQ(trace.end, GameState::FirstTime_Tutorial);
    // No ad: the whole wait, the bar climbing from 0.7 towards 1.
    std::vector<float> waiting;
    for (float p : trace.bar)
        if (p >= 0.7f && p < 1.0f) waiting.push_back(p);
    ASSERT_GT(waiting.size(), 150u); // about three seconds of frames
    EXPECT_FLOAT_EQ(waiting.front(), 0.7f);
    EXPECT_TRUE(std::is_sorted(waiting.begin(), waiting.end()));
    EXPECT_GT(waiting.back(), 0.95f);
    EXPECT_GE(trace.afterContent, 180);
    EXPECT_EQ(trace.bar.back(), 1.0f);

    // An interstitial that is ready ends the wait at its first look.
    DesktopAdsOptions quick = GameOptions::HeadlessAds();
    quick.loadDelay = 0.1;
    world.reset();
    engine::Runtime::Reset();
    auto withAd = World(3.0f, 2, quick);
    engine::Engine::RunFrames(30); // the interstitial is loaded
    const Trace ready = LoadTracing(*withAd);
    ASSERT_EQ(ready.end, GameState::Tutorial); // the first-time tutorial was the first load's
    EXPECT_LE(ready.afterContent, 6);
}

TEST_F(LoadingScreen, TheAutomaticPresetKeepsTheScreenUpASecondAfterTheContent) {
    auto world = World(0, 0);
    const Trace trace = LoadTracing(*world);
    ASSERT_EQ(trace.end, GameState::FirstTime_Tutorial);
    EXPECT_GE(trace.afterContent, 60);
    EXPECT_LE(trace.afterContent, 66);
}

} // namespace
