// The whole game headless, in this process: the start-up, the first launch's song, the menu, the
// lock rules as a player meets them, the end state's credit of a run and what survives a restart.
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Game.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/RunResult.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/net/Http.h"
#include "engine/ui/Label.h"
#include "gameplay/ListNoteDataAsset.h"
#include "screens/ExitGamePopup.h"
#include "screens/ToastMessage.h"
#include "screens/ToastMessageHelper.h"
#include "tests/app/WholeGameFixture.h"

namespace {

using Names = std::vector<std::string>;

// The whole game in this process, with the run and journal helpers these tests share.
class GameFlow : public wholegame::WholeGame {
protected:
    // Opens, loads and plays song `index` (from 0).
    RunReport Play(int32_t index) {
        std::string why;
        EXPECT_TRUE(game->MakePlayable(index, why)) << why;
        EXPECT_TRUE(game->Load(index).ready);
        return game->PlayRun();
    }
    PlayerDataAsset& Player() { return *game->player; }
    // The analytics journal's records so far, in the order they were written.
    std::vector<nlohmann::json> JournalRecords() const {
        std::vector<nlohmann::json> records;
        const auto journal = engine::Files::ReadAll(dataDir / "analytics" / "journal.jsonl");
        EXPECT_TRUE(journal.has_value());
        std::istringstream lines(journal.value_or(""));
        for (std::string line; std::getline(lines, line);)
            records.push_back(nlohmann::json::parse(line));
        return records;
    }
};

TEST_F(GameFlow, TheFirstLaunchPlaysTheFirstSongThenTheMenuAndTheRunsBuildOnEachOtherAcrossARestart) {
    Start();
    ASSERT_TRUE(game->FirstLaunch());
    const RunReport first = Play(0);
    EXPECT_TRUE(first.completed);
    EXPECT_EQ(first.stars, 3);
    // The run's analytics events are written to the journal, in the order they happened (the
    // first-time pre-run screen has no "song_ap": that one is for the pre-run screen of later runs).
    Names events;
    for (const nlohmann::json& entry : JournalRecords())
        if (entry.contains("event"))
            if (std::string name = entry["event"]; name.starts_with("song") || name.starts_with("midi"))
                events.push_back(name);
    EXPECT_EQ(events, (Names{"song_start_load", "song_load_success", "midi_start_load", "midi_load_success",
                             "song_start", "song_end", "song_result", "song_suggest_show"}));
    // A song with flying notes, then two whole runs after it: nothing of one run carries over.
    const RunReport flying = Play(1);
    EXPECT_GT(flying.flyingNotes, 0);
    EXPECT_GT(flying.musicNotes, 0);
    EXPECT_EQ(flying.deaths, 0);
    // Three stars on the first song open the star song linked to it: Paper Lanterns, with its
    // own tuning.
    const RunReport second = Play(2);
    EXPECT_TRUE(second.completed);
    EXPECT_EQ(second.deaths, 0);
    EXPECT_FLOAT_EQ(AssetRegistry::Get<FloatAsset>("pilar.moving.amplitude")->Value(), 1.6f);
    ASSERT_EQ(ListNoteDataAsset::listIncreasePercent.size(), 1u);
    EXPECT_EQ(ListNoteDataAsset::listIncreasePercent[0].noteIndex, 40);
    EXPECT_FLOAT_EQ(ListNoteDataAsset::listIncreasePercent[0].addPercent, 0.2f);
    const RunReport third = Play(0);
    EXPECT_EQ(third.deaths, 0);
    for (const RunReport* after : {&second, &third})
        EXPECT_LE(after->musicNotes, after->musicNotesPlaced) << "only this run's music notes count";
    // Each run passes through the loading and its pre-run screen once, in the game's states and in
    // the analytics journal's "screen" property alike.
    const Names firstRun = {"LoadSong", "FirstTime_Tutorial", "Start", "Play", "End", "Menu"};
    const Names& screens = game->journal.screens;
    ASSERT_GE(screens.size(), 12u);
    EXPECT_EQ(Names(screens.begin(), screens.begin() + 6), firstRun);
    EXPECT_EQ(Names(screens.end() - 2, screens.end()), (Names{"End", "Menu"}));
    std::vector<Names> runs;
    for (const std::string& screen : screens)
        if (screen == "LoadSong")
            runs.push_back({screen});
        else if (!runs.empty())
            runs.back().push_back(screen);
    ASSERT_EQ(runs.size(), 4u);
    for (const Names& later : std::vector<Names>(runs.begin() + 1, runs.end())) {
        ASSERT_GE(later.size(), 4u);
        EXPECT_EQ(Names(later.begin(), later.begin() + 4), (Names{"LoadSong", "Tutorial", "Start", "Play"}));
    }
    Names journalScreens;
    engine::Engine::Step(); // the analytics write what the last frame queued
    for (const nlohmann::json& entry : JournalRecords())
        if (entry.value("property", "") == "screen") journalScreens.push_back(entry["value"]);
    const auto firstLoad = std::find(journalScreens.begin(), journalScreens.end(), "LoadSong");
    EXPECT_EQ(Names(firstLoad, journalScreens.end()), screens);
    // Each run: the loading screen, the pre-run layer (with its hint before the first run), the
    // in-play screen, the result and the home screen with its song list; the rating is asked
    // once, after the first three-star run past the first song.
    const Names run = {"UI_LoadingSong", "UI_Tutorial", "UI_GamePlay",
                       "UI_End",         "UI_Home",     "ListSongCardView"};
    Names views = {"UI_LoadingSong", "UI_Tutorial",      "FirstTimeHint",  "UI_GamePlay",     "UI_End",
                   "UI_Home",        "ListSongCardView", "UI_LoadingSong", "UI_Tutorial",     "UI_GamePlay",
                   "RatingPopup",    "UI_End",           "UI_Home",        "ListSongCardView"};
    for (int more = 0; more < 2; ++more)
        views.insert(views.end(), run.begin(), run.end());
    EXPECT_EQ(game->journal.views(), views);
    const int32_t balance = first.diamonds + flying.diamonds + second.diamonds + third.diamonds;
    EXPECT_GT(balance, 0);
    EXPECT_EQ(Player().Data().Diamond(), balance);

    Start();
    EXPECT_FALSE(game->FirstLaunch()) << "the first launch happens once";
    const nlohmann::json player = game->PlayerSummary();
    EXPECT_EQ(player["diamonds"], balance);
    EXPECT_EQ(player["songs"][0]["stars"], 3);
    EXPECT_EQ(player["songs"][0]["bestScore"], std::max(first.score, third.score));
    EXPECT_EQ(player["songs"][2]["bestScore"], second.score);
    EXPECT_EQ(player["songs"][2]["unlocked"], true);
}

// After a song with flying notes every other song loads and builds its platforms, and a flying-
// note song loads after every other (the groups of one song never reach the next).
TEST_F(GameFlow, EverySongLoadsAfterASongWithFlyingNotes) {
    Start();
    const auto& catalog = game->catalog->Value();
    std::vector<int32_t> flying;
    for (int32_t i = 0; i < int32_t(catalog.size()); ++i)
        if (!catalog[size_t(i)].flyingNotes.empty()) flying.push_back(i);
    ASSERT_FALSE(flying.empty());
    auto* timeline = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
    for (int32_t f : flying)
        for (int32_t other = 0; other < int32_t(catalog.size()); ++other)
            for (int32_t index : {f, other}) {
                SCOPED_TRACE(catalog[size_t(f)].title + " then " + catalog[size_t(other)].title);
                AssetRegistry::Get<GameStateAsset>("game.state")->Value(GameState::Menu);
                EXPECT_TRUE(game->Load(index).ready);
                EXPECT_GT(timeline->Count(), 40);
            }
}

// Every lock kind as the bot meets it, on a player record made for the case.
TEST_F(GameFlow, EachLockKindOpensTheWayAPlayerWouldOrSaysWhy) {
    struct Case {
        const char* name;
        int32_t index;
        int32_t balance;
        int32_t starsOnLinked; // stars on song 1 (Paper Lanterns is linked to it)
        bool playable;
        int32_t balanceAfter;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"open", 0, 0, 0, true, 0, ""},
        {"star, not earned", 2, 0, 1, false, 0, "Paper Lanterns opens with two stars on Sunrise Hop"},
        {"star, earned", 2, 0, 2, true, 0, ""},
        {"reward, by video", 5, 0, 0, true, 0, ""},
        {"diamond, bought", 6, 160, 0, true, 10, ""},
        {"diamond, too few", 4, 199, 0, false, 199, "Comet Rush costs 200 diamonds (the balance holds 199)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Player().Data().Diamond(c.balance);
        if (c.starsOnLinked > 0) Player().Data().SetData(1, c.starsOnLinked, 10);
        Player().Save();
        std::string why;
        EXPECT_EQ(game->MakePlayable(c.index, why), c.playable);
        EXPECT_EQ(why, c.why);
        // What was paid or opened is stored at once.
        Start();
        EXPECT_EQ(Player().Data().Diamond(), c.balanceAfter);
        const auto* song = game->catalog->Item(c.index);
        EXPECT_EQ(Player().Data().isSongUnlock(song->id, game->catalog->Value()), c.playable);
    }
}

// The run's result is stored once, in one write: killed right after it, the next start finds
// the diamonds in the balance; a second store of the same run adds nothing.
TEST_F(GameFlow, ARunsDiamondsAreCreditedOnceAndSurviveAKillAfterTheSave) {
    Start();
    Player().Data().Diamond(5);
    Player().Save();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunResult result{1, 3, 300, 12};
        result.Store(Player(), game->catalog->Value());
        result.Store(Player(), game->catalog->Value());
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    Start();
    EXPECT_EQ(Player().Data().Diamond(), 17);
    ASSERT_NE(Player().Data().GetSong(1, false), nullptr);
    EXPECT_EQ(Player().Data().GetSong(1, false)->star, 3);
    EXPECT_TRUE(Player().Data().isSongUnlock(3, game->catalog->Value()));
}

// A fall at chart platform 20: the bot answers the revive offer on its buttons, with diamonds when
// the balance allows, else with the rewarded video; the result screen then credits the run once.
TEST_F(GameFlow, TheReviveOfferIsPaidOnItsButtonsAndTheResultCreditsTheRunOnce) {
    struct Case {
        const char* name;
        int32_t balance;
        int32_t paid;
        const char* popups; // "Waiting" while the video is asked for
    };
    for (const Case& c : {Case{"diamonds", 25, 20, ""}, Case{"video", 5, 0, "Waiting"}}) {
        SCOPED_TRACE(c.name);
        GameOptions options;
        options.botMiss = 20;
        Start(options);
        ASSERT_NE(Player().playerDiamond, nullptr);
        Player().playerDiamond->Value(c.balance); // the balance as the screens show it, saved
        const RunReport run = Play(0);
        EXPECT_EQ(run.deaths, 1);
        EXPECT_EQ(run.revivesUsed, 1);
        ASSERT_TRUE(game->lastResult.has_value());
        EXPECT_EQ(game->lastResult->score, run.score);
        EXPECT_EQ(game->lastResult->diamonds, run.diamonds);
        EXPECT_EQ(Player().Data().Diamond(), c.balance - c.paid + run.diamonds);
        const Names& views = game->journal.views();
        EXPECT_NE(std::find(views.begin(), views.end(), "UI_Continue"), views.end());
        EXPECT_EQ(game->journal.popups, std::string(c.popups).empty() ? Names{} : Names{c.popups});
    }
}

} // namespace

// The back key as the main screens take it: on the menu it asks before quitting (No stays, Yes
// quits); during the play it only says that going back is not possible now.
TEST_F(GameFlow, TheBackKeyAsksBeforeQuittingOnTheMenuAndOnlyToastsDuringThePlay) {
    Start();
    game->FirstLaunch(); // the menu, not the first song
    engine::HeadlessInput keys;
    engine::Input::SetSource(&keys);
    auto* popup = AssetRegistry::Get<PopupStateAsset>("popup.state");
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::Step();
    };
    auto pressBack = [&] {
        keys.TapKey(engine::KeyCode::Escape);
        frames(3);
    };
    pressBack();
    EXPECT_EQ(popup->Value(), PopupState::ExitGame);
    engine::GameObject::Find("ExitGamePopup")->GetComponent<ExitGamePopup>()->Close();
    frames(30);
    EXPECT_EQ(popup->Value(), PopupState::None);
    EXPECT_FALSE(engine::Engine::quitRequested());

    state->Value(GameState::Play);
    frames(30);
    pressBack();
    EXPECT_EQ(popup->Value(), PopupState::None) << "no question during the play";
    EXPECT_EQ(state->Value(), GameState::Play);
    ASSERT_NE(ToastMessage::Api(), nullptr);
    EXPECT_EQ(ToastMessage::Api()->txtMessage->text(), ToastMessageHelper::CannotBackText);

    state->Value(GameState::Menu);
    frames(30);
    pressBack();
    ASSERT_EQ(popup->Value(), PopupState::ExitGame);
    engine::GameObject::Find("ExitGamePopup")->GetComponent<ExitGamePopup>()->On_Yes();
    EXPECT_TRUE(engine::Engine::quitRequested());
    engine::Input::SetSource(nullptr);
}
