// A catalog song from the built-in table to the result: loaded through a real local server,
// then again from the download cache with no server at all, played by the bot to its end, and
// kept in the player data. Failed and cut downloads end on the download-error popup.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "analytics/Ruvo_Analytics.h"
#include "app/Game.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/net/Http.h"
#include "gameplay/ListNoteDataAsset.h"
#include "screens/UI_LoadingSong.h"
#include "support/TestServer.h"
#include "tests/support/FreshRuntime.h"

namespace {
namespace fs = std::filesystem;

// A file that cannot be read gives an empty string. The server would then hand out an empty body,
// so the first test checks the music for content before it relies on it.
std::string BuiltIn(const std::string& file) {
    return engine::Files::ReadAll(engine::Paths::ResourceDir() / "content" / file).value_or("");
}

// The built-in table with the first song's addresses and versions replaced.
std::string FirstSongFrom(const std::string& songUrl, const std::string& binUrl, int version) {
    std::string table = Game::BuiltInCatalog();
    std::vector<std::string> lines;
    for (std::string_view line : XReader::Split(table, '\n'))
        lines.emplace_back(line);
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        for (std::string_view c : XReader::Split(line, '\t'))
            out.emplace_back(c);
        return out;
    };
    const std::vector<std::string> header = cells(lines[0]);
    std::vector<std::string> row = cells(lines[1]);
    for (size_t i = 0; i < header.size() && i < row.size(); ++i) {
        if (header[i] == "songUrl") row[i] = songUrl;
        if (header[i] == "binUrl") row[i] = binUrl;
        if (header[i] == "songVersion" || header[i] == "binVersion") row[i] = std::to_string(version);
    }
    std::string joined;
    for (size_t i = 0; i < row.size(); ++i)
        joined += (i ? "\t" : "") + row[i];
    lines[1] = joined;
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// The names in the order they were reported, which lets a test compare the whole course of a load
// with one expected list.
std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& event : Ruvo_Analytics::DelayEvent())
        names.push_back(event.evtName);
    return names;
}

class SongLoad : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        testsupport::DriveHttpEachFrame();
        server.emplace();
        server->SetBody("song.mp3", BuiltIn("sunrise_hop.mp3"));
        server->SetBody("song.bin", BuiltIn("sunrise_hop.bin"));
    }
    void TearDown() override {
        server.reset();
        engine::Application::SetPlaying(false);
        FreshRuntime::TearDown();
    }
    GameState State() { return AssetRegistry::Get<GameStateAsset>("game.state")->Value(); }
    void BackToMenu() { AssetRegistry::Get<GameStateAsset>("game.state")->Value(GameState::Menu); }
    std::optional<TestServer> server;
};

TEST_F(SongLoad, AcatalogSongLoadsFromTheServerThenFromTheCacheAndIsPlayedToItsEnd) {
    ASSERT_FALSE(BuiltIn("sunrise_hop.mp3").empty());
    Game world;
    world.PrepareSongLoading();
    world.ReadCatalog(FirstSongFrom(server->Url("/ok/song.mp3"), server->Url("/ok/song.bin"), 2));

    SongLoadResult first = world.Load(0);
    ASSERT_TRUE(first.ready) << int(first.popup);
    EXPECT_EQ(first.state, GameState::FirstTime_Tutorial);
    EXPECT_EQ(engine::Prefs::GetInt("firsttime_tutorial"), 1);
    EXPECT_EQ(server->Requests(), (std::vector<std::string>{"/ok/song.mp3", "/ok/song.bin"}));
    EXPECT_EQ(engine::Files::ReadAll(dataDir / "files" / "sunrise_hop.bin"), BuiltIn("sunrise_hop.bin"));
    EXPECT_EQ(world.loading->progress(), 1.0f);
    EXPECT_FALSE(AssetRegistry::Get<ListNoteDataAsset>("level.notes")->Value().list.empty());
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"song_start_load", "song_load_success",
                                                      "midi_start_load", "midi_load_success"}));
    // The automatic quality preset keeps the screen up at least a second after the content.
    EXPECT_GT(first.frames, 60);

    server.reset(); // no network answers any more
    BackToMenu();
    SongLoadResult second = world.Load(0);
    ASSERT_TRUE(second.ready) << int(second.popup);
    EXPECT_EQ(second.state, GameState::Tutorial);

    const RunReport report = world.PlayRun();
    ASSERT_TRUE(report.completed);
    EXPECT_GT(report.score, 0);
    std::string saved;
    ASSERT_TRUE(Ruvo_Web::readFromCache("player_data", saved));
    const PlayerData stored = nlohmann::json::parse(saved).get<PlayerData>();
    PlayerData data = stored;
    ASSERT_NE(data.GetSong(1, false), nullptr);
    EXPECT_EQ(data.GetSong(1, false)->score, report.score);
    EXPECT_EQ(data.GetSong(1, false)->star, report.stars);
    // Two stars or more on the first song open the star song linked to it.
    const PlayerSongData* linked = data.GetSong(3, false);
    EXPECT_EQ(linked != nullptr && linked->isUnlock, report.stars > 1);
}

// The loading screen waits for the music on the wall clock: headless, the simulated clock once
// passed its whole wait in a fraction of a second and gave up on a host that was answering.
// The host answers once the frames since it was asked have taken the simulated clock past that
// whole wait (twice the time-out), where a wait on it gives up; on the wall clock those frames
// take a fraction of the time-out, on a loaded machine too.
TEST_F(SongLoad, AHostThatAnswersWithinTheTimeOutIsWaitedForOnTheWallClock) {
    constexpr float timeout = 5;
    AssetRegistry::Get<FloatAsset>("loading.timeout")->Value(timeout);
    Game world;
    world.PrepareSongLoading();
    world.ReadCatalog(FirstSongFrom(server->Url("/hold/song.mp3"), server->Url("/ok/song.bin"), 2));
    ASSERT_TRUE(engine::Time::IsSimulated());
    const int wholeWait = static_cast<int>(std::ceil(2 * timeout / engine::Time::simulatedStep()));
    std::optional<int> askedAt;
    bool answered = false;
    const engine::SystemHandle host = engine::Engine::AddSystem(engine::FramePhase::Early, [&] {
        if (!askedAt && server->HeldNow() > 0) askedAt = engine::Time::frameCount();
        if (askedAt && !answered && engine::Time::frameCount() > *askedAt + wholeWait) {
            server->Release();
            answered = true;
        }
    });
    SongLoadResult result = world.Load(0);
    engine::Engine::RemoveSystem(host);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(result.ready) << int(result.popup);
}

TEST_F(SongLoad, FailedDownloadsShowTheErrorPopupAndReportTheirEvents) {
    struct Case {
        std::string name, songPath, binPath;
        std::vector<std::string> events;
    } cases[] = {
        {"music missing", "/404/song.mp3", "/ok/song.bin", {"song_start_load", "song_load_fail"}},
        {"music cut", "/cut/song.mp3", "/ok/song.bin", {"song_start_load", "song_load_fail"}},
        {"content missing",
         "/ok/song.mp3",
         "/500/song.bin",
         {"song_start_load", "song_load_success", "midi_start_load", "midi_load_fail"}},
        {"content cut",
         "/ok/song.mp3",
         "/cut/song.bin",
         {"song_start_load", "song_load_success", "midi_start_load", "midi_load_fail"}},
        {"content unreadable",
         "/ok/song.mp3",
         "/ok/junk.bin",
         {"song_start_load", "song_load_success", "midi_start_load", "midi_load_fail"}},
    };
    server->SetBody("junk.bin", std::string(4096, 'x'));
    for (const Case& c : cases) {
        engine::Runtime::Reset();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        engine::Paths::SetDataDir(dataDir);
        engine::LogCapture log;
        Game world;
        world.PrepareSongLoading();
        world.ReadCatalog(FirstSongFrom(server->Url(c.songPath), server->Url(c.binPath), 2));
        SongLoadResult result = world.Load(0);
        EXPECT_FALSE(result.ready) << c.name;
        EXPECT_EQ(result.popup, PopupState::DownLoadSongError) << c.name;
        EXPECT_EQ(result.state, GameState::LoadSong) << c.name;
        EXPECT_EQ(EventNames(), c.events) << c.name;
        if (c.events.size() == 2) {
            EXPECT_TRUE(log.HasWarning("cannot load song: " + server->Url(c.songPath) + "\nTrue")) << c.name;
        }

        // Nothing half-written counts as current: the next try downloads the files again.
        const size_t asked = server->Requests().size();
        world.ReadCatalog(FirstSongFrom(server->Url("/ok/song.mp3"), server->Url("/ok/song.bin"), 2));
        BackToMenu();
        SongLoadResult retry = world.Load(0);
        EXPECT_TRUE(retry.ready) << c.name;
        const std::vector<std::string> all = server->Requests();
        const std::vector<std::string> later(all.begin() + static_cast<long>(asked), all.end());
        if (c.songPath != "/ok/song.mp3") {
            EXPECT_NE(std::find(later.begin(), later.end(), "/ok/song.mp3"), later.end()) << c.name;
        }
        EXPECT_NE(std::find(later.begin(), later.end(), "/ok/song.bin"), later.end()) << c.name;
    }
}

TEST_F(SongLoad, LeavingForTheMenuMidDownloadStopsItAndTheNextLoadFetchesAgain) {
    Game world;
    world.PrepareSongLoading();
    world.ReadCatalog(FirstSongFrom(server->Url("/hold/song.mp3"), server->Url("/ok/song.bin"), 2));
    world.catalog->PlaySong(0);
    // Frames at a millisecond each, so the music's deadline stays far off while the request arrives.
    for (int i = 0; i < 3000 && server->HeldNow() == 0; ++i) {
        engine::Engine::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server->HeldNow(), 1);
    world.loading->OnMainMenu_click();
    EXPECT_EQ(State(), GameState::Menu);
    server->Release();
    for (int i = 0; i < 200; ++i) {
        engine::Engine::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(AssetRegistry::Get<PopupStateAsset>("popup.state")->Value(), PopupState::None);
    EXPECT_FALSE(fs::exists(dataDir / "files" / "sunrise_hop.mp3"));

    world.ReadCatalog(FirstSongFrom(server->Url("/ok/song.mp3"), server->Url("/ok/song.bin"), 2));
    const SongLoadResult again = world.Load(0);
    EXPECT_TRUE(again.ready) << "state " << int(again.state) << " popup " << int(again.popup) << " frames "
                             << again.frames;
}

} // namespace
