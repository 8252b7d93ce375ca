// The result screen as a player uses it, through the whole game in this process: the bot watches
// its video for twice the run's diamonds (credited once, and only after a watched video), and its
// replay starts the same song again, cleanly, without crediting the first run a second time; the
// revive offer's Restart, when the bot chooses it, plays the song again from its start.
#include <algorithm>
#include <gtest/gtest.h>

#include "catalog/SongCardAsset.h"
#include "engine/ui/Ui.h"
#include "tests/app/WholeGameFixture.h"

namespace {

using RunResult = wholegame::WholeGame;

TEST_F(RunResult, TheDoubledDiamondsAreCreditedOnceAndOnlyAfterAWatchedVideo) {
    struct Case {
        const char* name;
        bool doubles;  // the bot chooses the video
        bool videos;   // the ads stand-in has videos to show
        int32_t times; // the run's diamonds credited this many times
    };
    for (const Case& c : {Case{"watched", true, true, 2}, Case{"no video", true, false, 1},
                          Case{"not chosen", false, true, 1}}) {
        SCOPED_TRACE(c.name);
        GameOptions options;
        options.botDoublesDiamonds = c.doubles;
        options.ads.noVideos = !c.videos;
        // After the doubling, a second press on the result's button (gone with the reward) and more
        // frames change nothing.
        options.atResult = [this] {
            engine::Ui::Press("EndX2Diamond");
            Frames(60 * 6);
        };
        StartAndLoad(std::move(options));
        const RunReport run = game->PlayRun();
        ASSERT_GE(run.diamonds, 5) << "the doubling is offered from 5 diamonds on";
        ASSERT_TRUE(game->lastResult.has_value());
        EXPECT_EQ(game->lastResult->diamonds, run.diamonds * (c.doubles && c.videos ? 2 : 1));
        EXPECT_EQ(Balance(), balance + run.diamonds * c.times);
        TearDown();
        SetUp();
    }
}

TEST_F(RunResult, ReplayStartsTheSameSongCleanlyAndCreditsEachRunOnce) {
    GameOptions options;
    bool replayed = false;
    options.atResult = [&] {
        if (replayed) return;
        replayed = true;
        engine::Ui::Press("EndReplay"); // too soon: the result stays
        EXPECT_EQ(State(), GameState::End);
        Frames(70); // over a second on the result screen
        EXPECT_TRUE(engine::Ui::Press("EndReplay"));
    };
    StartAndLoad(std::move(options));
    const std::string song = ValueOf(AssetRegistry::Get<SongCardAsset>("song.selected")).title;
    const RunReport first = game->PlayRun();
    EXPECT_TRUE(first.completed);
    const int32_t afterFirst = Balance();
    EXPECT_EQ(afterFirst, balance + first.diamonds);
    // The replay loads the same song to its pre-run screen.
    for (int frame = 0; frame < 60 * 30 && !PreRun(); ++frame)
        engine::Engine::Step();
    ASSERT_TRUE(PreRun()) << int(State());
    EXPECT_EQ(ValueOf(AssetRegistry::Get<SongCardAsset>("song.selected")).title, song);
    EXPECT_EQ(Balance(), afterFirst) << "the first run is not credited again";
    const RunReport second = game->PlayRun();
    EXPECT_TRUE(second.completed);
    EXPECT_EQ(second.deaths, 0);
    // Nothing of the first run lives on into the replay: the same seed steers the same hand (where
    // the diamonds lie is drawn anew).
    EXPECT_EQ(second.endNoteIndex, first.endNoteIndex);
    EXPECT_EQ(second.lastPlatform, first.lastPlatform);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.perfectHits, first.perfectHits);
    ASSERT_TRUE(game->lastResult.has_value());
    EXPECT_EQ(game->lastResult->score, second.score);
    EXPECT_EQ(Balance(), afterFirst + second.diamonds);
    EXPECT_EQ(State(), GameState::Menu);
}

// The bot chooses Restart on the revive offer: the song loads again and is played from its start,
// nothing is paid for a revive, and only the finished run is credited.
TEST_F(RunResult, RestartOnTheReviveOfferPlaysTheSongAgainFromItsStart) {
    GameOptions options;
    options.botMiss = 20;
    options.botRestarts = true;
    StartAndLoad(std::move(options));
    const RunReport run = game->PlayRun();
    EXPECT_EQ(run.deaths, 1);
    EXPECT_EQ(run.revivesUsed, 0);
    EXPECT_TRUE(run.completed);
    const std::vector<std::string>& screens = game->journal.screens;
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "LoadSong"), 2);
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "WaitForRevive"), 0);
    ASSERT_TRUE(game->lastResult.has_value());
    EXPECT_EQ(game->lastResult->score, run.score);
    EXPECT_EQ(Balance(), balance + run.diamonds);
}

} // namespace
