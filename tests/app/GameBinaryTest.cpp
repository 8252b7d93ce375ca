// Starts the real game binary headless and reads its log: a clean start says nothing worse than
// info (an asset kind the binary does not hold shows as a warning here).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/Files.h"
#include "engine/Resources.h"
#include "support/ContentServer.h"
#include "support/GeneratedMusic.h"
#include "tests/support/FreshRuntime.h"
#include <nlohmann/json.hpp>

namespace {

struct GameRun {
    int status = -1;
    std::vector<std::string> lines;
};

GameRun RunGame(const std::string& arguments, const std::string& environment = "") {
    GameRun run;
    std::string command =
        environment + " SDL_AUDIODRIVER=dummy '" + ORBALO_GAME_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string line;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (line.back() != '\n') continue;
        line.pop_back();
        run.lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) run.lines.push_back(line);
    run.status = pclose(pipe);
    return run;
}

// Starts the game in the background and sends it `signal` once its log holds `ready` (a line it
// writes after it catches the stop signals; a loaded machine may take many seconds to get
// there); the run's lines are its log. A game that never writes the line is killed and the run
// ends with 99, so a slow start fails as one instead of taking a signal it cannot catch yet.
GameRun RunAndSignal(const std::string& arguments, const std::string& ready, const std::string& signal,
                     const std::filesystem::path& log) {
    const std::string quotedLog = "'" + log.string() + "'";
    return RunGame(arguments + " > " + quotedLog +
                   " 2>&1 & pid=$!; s=99; for i in $(seq 900); do if grep -q '" + ready + "' " + quotedLog +
                   "; then kill -" + signal + " $pid; wait $pid; s=$?; break; fi; " +
                   "sleep 0.1; done; [ $s = 99 ] && kill -KILL $pid; cat " + quotedLog + "; exit $s");
}

class GameBinaryTest : public testsupport::FreshRuntime {};

// Offline the start-up warns that it falls back on its own copies; with a content host that
// serves the shipped tables it has nothing to warn about.
TEST_F(GameBinaryTest, HeadlessStartLogsNoWarningOrError) {
    ContentServer host;
    host.Serve("/Vantora/config3d/b114a/config_op1.csv", *engine::Resources::Text("tables/config_op1.csv"));
    for (const char* table : {"abtest_cases.txt", "game_items.tsv", "songlist.tsv", "abtest_collection.json"})
        host.Serve(std::string("/Vantora/content/tables/") + table,
                   *engine::Resources::Text(std::string("tables/") + table));
    GameRun run = RunGame("--headless --frames 10 --data-dir '" + dataDir.string() + "'",
                          "ORBALO_CONTENT_HOST=" + host.Host());
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines.back().find("Orbalo stopped after 10 frames"), std::string::npos) << run.lines.back();
    for (const auto& line : run.lines) {
        EXPECT_EQ(line.find("which this program does not know"), std::string::npos) << line;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
}

// Usage errors exit with 2 and one line that names the option and its bounds in plain numbers.
TEST_F(GameBinaryTest, UsageErrorsExitWithTwoAndOnePlainLine) {
    struct Case {
        std::string arguments, line;
    };
    const std::vector<Case> cases{
        {"--frames 0", "orbalo: --frames must be at least 1 (see --help)"},
        {"--frames many", "orbalo: --frames must be a number, at least 1 (see --help)"},
        {"--seconds -1", "orbalo: --seconds must be more than 0 (seconds) (see --help)"},
        {"--step 1e308", "orbalo: --step must be more than 0 and at most 1 (seconds per frame) (see --help)"},
        {"--bpm 0", "orbalo: --bpm must be between 1 and 1000 (see --help)"},
        {"--fps 60 --step 0.01", "orbalo: --fps and --step set the same thing: give one (see --help)"},
        {"--jitter 25,10",
         "orbalo: --jitter needs MIN,MAX in milliseconds with 0 < MIN <= MAX <= 1000 (see --help)"},
        {"--bogus", "orbalo: The following argument was not expected: --bogus (see --help)"},
        {"--report run.json",
         "orbalo: --report needs a run to report (--song N, --import FILE or --chart FILE) (see --help)"},
        {"--import song.mp3",
         "orbalo: --import plays headless, on its own (--headless, without --song or --chart) (see --help)"},
        {"--headless --screenshot shot.png",
         "orbalo: --screenshot and --record need the window (not --headless) (see --help)"},
        // These made the music loader wait its whole time-out, with no reason given.
        {"--chart c.bin --bpm 120 --music gone.mp3", "orbalo: --music: gone.mp3 does not exist (see --help)"},
        {"--chart c.bin --bpm 120 --music /tmp",
         "orbalo: --music: /tmp is a folder, not a music file (see --help)"},
        {"--chart c.bin --bpm 120 --music /dev/null",
         "orbalo: --music: /dev/null is not a regular file (a device or pipe) (see --help)"},
        {"--headless --bot-miss 20",
         "orbalo: --bot-miss needs a song (--song N or --chart FILE) that the bot plays (--headless, "
         "--bot-plays or --record) (see --help)"},
        {"--song 1 --bot-miss 20",
         "orbalo: --bot-miss needs a song (--song N or --chart FILE) that the bot plays (--headless, "
         "--bot-plays or --record) (see --help)"},
        {"--headless --chart c.bin", "orbalo: --chart needs the song's tempo (--bpm N) (see --help)"},
    };
    for (const Case& c : cases) {
        GameRun run = RunGame(c.arguments);
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << c.arguments;
        ASSERT_EQ(run.lines.size(), 1u) << c.arguments;
        EXPECT_EQ(run.lines[0], c.line);
    }
    GameRun version = RunGame("--version");
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.lines.size(), 1u);
    EXPECT_TRUE(version.lines[0].starts_with("orbalo ")) << version.lines[0];
}

// Headless with nothing to play, the game starts up, stops where it waits for the player and
// says where: the first song's tap-to-start screen on a first launch, the menu afterwards.
TEST_F(GameBinaryTest, HeadlessAloneStopsWhereTheGameWaitsForThePlayer) {
    for (const char* where : {"The game waits for a tap to start Sunrise Hop, the first launch's song",
                              "The game waits for the player at the menu"}) {
        GameRun run = RunGame("--headless --data-dir '" + dataDir.string() + "'");
        EXPECT_EQ(run.status, 0);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_NE(run.lines.back().find(where), std::string::npos) << run.lines.back();
    }
}

// Lines meant for the game's developers print only with --verbose, at debug level.
TEST_F(GameBinaryTest, DeveloperLinesShowOnlyWithVerbose) {
    for (const bool verbose : {false, true}) {
        GameRun run = RunGame(std::string("--headless --frames 5") + (verbose ? " --verbose" : "") +
                              " --data-dir '" + dataDir.string() + "'");
        EXPECT_EQ(run.status, 0);
        int shown = 0;
        for (const auto& line : run.lines)
            shown += line.find("[debug] Social: app activated") != std::string::npos;
        EXPECT_EQ(shown, verbose ? 1 : 0) << verbose;
    }
}

// Errors found once the catalog is known read like the parse errors: one last line, exit 2, the
// same in the window (on a virtual display) as headless.
TEST_F(GameBinaryTest, ASongOutsideTheCatalogIsAUsageError) {
    const auto shot = (dataDir / "shot.png").string();
    for (const std::string& how : {std::string("--headless"), "--screenshot '" + shot + "'"}) {
        GameRun run = RunGame(how + " --song 9 --data-dir '" + dataDir.string() + "'");
        if (run.lines.size() > 1 &&
            run.lines[run.lines.size() - 2].find("No window can be opened") != std::string::npos)
            continue;
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << how;
        ASSERT_FALSE(run.lines.empty()) << how;
        EXPECT_EQ(run.lines.back(), "orbalo: --song must be between 1 and 8 (see --help)") << how;
    }
}

// --tuning wins over the configuration: a perfect landing's score of 10 shows in the run's
// score. A damaged file stops the game at once, naming the file, with a non-zero exit.
TEST_F(GameBinaryTest, ATuningFileHoldsForTheRunAndADamagedOneIsRefused) {
    const auto tuning = dataDir / "tuning.json";
    ASSERT_TRUE(engine::Files::WriteAtomic(
        tuning, R"([{"name": "run.score.perfect", "kind": "IntAsset", "value": 10}])"));
    std::vector<int> scores;
    for (const std::string& extra : {std::string(), " --tuning '" + tuning.string() + "'"}) {
        const auto folder = dataDir / std::to_string(scores.size());
        const auto report = folder / "run.json";
        GameRun run = RunGame("--headless --song 1 --autoplay --data-dir '" + folder.string() +
                              "' --report '" + report.string() + "'" + extra);
        EXPECT_EQ(run.status, 0);
        const auto text = engine::Files::ReadAll(report);
        ASSERT_TRUE(text.has_value());
        scores.push_back(nlohmann::json::parse(*text)["score"].get<int>());
    }
    EXPECT_GT(scores[1], scores[0] * 2);

    ASSERT_TRUE(engine::Files::WriteAtomic(tuning, R"([{"name": "run.score.perfect", "value": "ten"}])"));
    GameRun run = RunGame("--headless --song 1 --tuning '" + tuning.string() + "' --data-dir '" +
                          dataDir.string() + "'");
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(),
              "orbalo: The tuning file " + tuning.string() +
                  " cannot be used: run.score.perfect cannot take the value \"ten\"; nothing was changed");
}

// A run is the same for the same command: auto-play on a clock of frames alone, and the bot of
// one seed with its miss and revive, however long the loading took on its threads. Fresh players
// each time; three stars without a miss.
TEST_F(GameBinaryTest, TheSameRunGivesTheSameReportTwice) {
    for (const std::string mode : {"--autoplay", "--bot --seed 3 --bot-miss 20"}) {
        std::vector<nlohmann::json> reports;
        for (const char* player : {"a", "b"}) {
            const auto folder = dataDir / (mode.substr(2, 3) + player);
            const auto report = folder / "run.json";
            GameRun run = RunGame("--headless --song 1 " + mode + " --data-dir '" + folder.string() +
                                  "' --report '" + report.string() + "'");
            EXPECT_EQ(run.status, 0) << mode;
            const auto text = engine::Files::ReadAll(report);
            ASSERT_TRUE(text.has_value()) << mode;
            reports.push_back(nlohmann::json::parse(*text));
        }
        const bool autoplay = mode == "--autoplay";
        EXPECT_EQ(reports[0]["deaths"], autoplay ? 0 : 1) << mode;
        if (autoplay) {
            EXPECT_EQ(reports[0]["stars"], 3);
        }
        EXPECT_EQ(reports[0], reports[1]) << mode;
    }
}

// The bot lets the ball fall at chart platform 20: the revive offer comes, the bot takes the revive
// on its buttons, the run goes on to its end and the result screen shows it, crediting its
// diamonds once.
TEST_F(GameBinaryTest, ABotMissLeadsThroughTheReviveOfferToTheResult) {
    const auto report = dataDir / "run.json";
    GameRun run = RunGame("--headless --song 1 --bot --bot-miss 20 --seed 5 --data-dir '" + dataDir.string() +
                          "' --report '" + report.string() + "'");
    EXPECT_EQ(run.status, 0);
    const auto text = engine::Files::ReadAll(report);
    ASSERT_TRUE(text.has_value());
    const nlohmann::json r = nlohmann::json::parse(*text);
    EXPECT_EQ(r["deaths"], 1);
    EXPECT_EQ(r["revivesUsed"], 1);
    EXPECT_EQ(r["firstMissedPlatform"], 20);
    const auto screens = r["screens"].get<std::vector<std::string>>();
    const std::vector<std::string> offer{"Revive", "WaitForRevive", "Continue"};
    EXPECT_NE(std::search(screens.begin(), screens.end(), offer.begin(), offer.end()), screens.end())
        << r["screens"].dump();
    const auto views = r["views"].get<std::vector<std::string>>();
    const auto continueView = std::find(views.begin(), views.end(), "UI_Continue");
    EXPECT_NE(std::find(continueView, views.end(), "UI_End"), views.end()) << r["views"].dump();
    ASSERT_TRUE(r.contains("result")) << text->substr(0, 400);
    EXPECT_EQ(r["result"]["score"], r["score"]);
    EXPECT_EQ(r["result"]["stars"], r["stars"]);
    EXPECT_EQ(r["result"]["diamonds"], r["diamonds"]);
    EXPECT_GT(r["diamonds"].get<int>(), 0);
    EXPECT_EQ(r["player"]["diamonds"], r["diamonds"]); // a fresh player: the run's diamonds, once
}

// The window (on a virtual display, the bot playing) and headless go through the same states and
// popups in the same order for the same song and choices on a fresh player: the first launch's
// song, then the song asked for, each run with a miss, the revive offer taken with a rewarded
// video (the waiting popup while it comes), the result and the menu.
TEST_F(GameBinaryTest, TheWindowAndHeadlessShowTheSameStatesAndPopups) {
    std::vector<nlohmann::json> reports;
    for (const char* frontEnd : {"window", "headless"}) {
        const auto folder = dataDir / frontEnd;
        const auto report = folder / "run.json";
        std::filesystem::create_directories(folder / "pictures");
        // A small window draws quickly.
        const std::string how = frontEnd == std::string("window")
                                    ? "--record '" + (folder / "pictures").string() +
                                          "' --record-every 100000 --window-size 180 320"
                                    : std::string("--headless --bot");
        GameRun run = RunGame(how + " --song 2 --bot-miss 20 --seed 5 --data-dir '" + folder.string() +
                              "' --report '" + report.string() + "'");
        for (const auto& line : run.lines)
            if (line.find("No window can be opened") != std::string::npos) GTEST_SKIP() << line;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << frontEnd;
        const auto text = engine::Files::ReadAll(report);
        ASSERT_TRUE(text.has_value()) << frontEnd;
        reports.push_back(nlohmann::json::parse(*text));
    }
    const nlohmann::json missAndRevive = {"Play",     "Die",  "Revive", "WaitForRevive",
                                          "Continue", "Play", "End",    "Menu"};
    nlohmann::json screens = {"LoadSong", "FirstTime_Tutorial", "Start"};
    screens.insert(screens.end(), missAndRevive.begin(), missAndRevive.end());
    screens.insert(screens.end(), {"LoadSong", "Tutorial", "Start"});
    screens.insert(screens.end(), missAndRevive.begin(), missAndRevive.end());
    EXPECT_EQ(reports[0]["screens"], screens);
    EXPECT_EQ(reports[0]["screens"], reports[1]["screens"]);
    const std::vector<std::string> popups = reports[0]["popups"], views = reports[0]["views"];
    EXPECT_EQ(std::count(popups.begin(), popups.end(), "Waiting"), 2) << reports[0]["popups"].dump();
    EXPECT_EQ(reports[0]["popups"], reports[1]["popups"]);
    EXPECT_EQ(std::count(views.begin(), views.end(), "WaitingPopup"), 2) << reports[0]["views"].dump();
    EXPECT_EQ(reports[0]["views"], reports[1]["views"]);
}

// An own song as the player brings it: imported (the first one free, the next one paid with a
// rewarded video), played to its end by the bot, its platforms on the song's beat in the report.
TEST_F(GameBinaryTest, OwnSongsAreImportedPaidForAndPlayedByTheBot) {
    const auto songs = dataDir / "My Songs";
    std::filesystem::create_directories(songs);
    music::WriteMp3(songs / "Tôi đi.mp3", music::DrumPattern(120, 12));
    music::WriteMp3(songs / "second song.mp3", music::DrumPattern(96, 12));
    std::vector<nlohmann::json> reports;
    for (const char* file : {"Tôi đi.mp3", "second song.mp3"}) {
        const auto report = dataDir / "run.json";
        GameRun run = RunGame("--headless --import '" + (songs / file).string() + "' --bot --data-dir '" +
                              (dataDir / "player").string() + "' --report '" + report.string() + "'");
        EXPECT_EQ(run.status, 0) << file;
        const auto text = engine::Files::ReadAll(report);
        ASSERT_TRUE(text.has_value()) << file;
        reports.push_back(nlohmann::json::parse(*text));
    }
    for (const nlohmann::json& report : reports) {
        EXPECT_TRUE(report["ownSong"]);
        EXPECT_TRUE(report["completed"]);
        const std::vector<float> platforms = report["platforms"];
        ASSERT_GT(platforms.size(), 10u);
        EXPECT_NEAR(platforms.front(), report["firstBeat"].get<float>(), 0.005);
        std::vector<float> hops;
        for (size_t i = 1; i < platforms.size(); ++i)
            hops.push_back(platforms[i] - platforms[i - 1]);
        std::sort(hops.begin(), hops.end());
        EXPECT_GE(hops[hops.size() / 2], 0.33f);
        EXPECT_LE(hops[hops.size() / 2], 0.8f);
    }
    // The second import waited for a video, which opened the browser.
    const std::vector<std::string> popups = reports[1]["popups"];
    EXPECT_NE(std::find(popups.begin(), popups.end(), "FileBrowser"), popups.end());
    EXPECT_NE(std::find(popups.begin(), popups.end(), "Waiting"), popups.end());
}

// A chart on its own is a song card at the end of the catalog, played through the game's flow
// (on a fresh player after the first launch's song). Frame rates reach its run: --fps and --step
// alike, and jittering frames drawn again the same for the same seed; the music clock stays on
// the music at each.
TEST_F(GameBinaryTest, ChartRunsTakeTheirFrameTimesFromTheCommandLine) {
    const std::string chart = engine::Resources::PathOf("content/sunrise_hop.bin").string();
    int players = 0;
    auto play = [&](const std::string& frames) {
        const auto folder = dataDir / std::to_string(players++);
        const auto report = folder / "run.json";
        GameRun run = RunGame("--headless --chart '" + chart + "' --bpm 120 --report '" + report.string() +
                              "' " + frames + " --data-dir '" + folder.string() + "'");
        EXPECT_EQ(run.status, 0) << frames;
        const auto text = engine::Files::ReadAll(report);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    };
    const auto at60 = play(""), at120 = play("--fps 120"), stepped = play("--step 0.008333333");
    const std::vector<std::string> screens = at60["screens"];
    ASSERT_EQ(screens.size(), 12u) << at60["screens"].dump();
    EXPECT_EQ(std::vector<std::string>(screens.begin() + 6, screens.end()),
              (std::vector<std::string>{"LoadSong", "Tutorial", "Start", "Play", "End", "Menu"}));
    EXPECT_EQ(at60["player"]["songs"].back()["title"], "sunrise_hop");
    // No catalog song: the run keeps no best score or stars in the player's data (every chart
    // file would share one record), only the diamonds it collected.
    EXPECT_GT(at60["score"].get<int>(), 0);
    EXPECT_EQ(at60["player"]["songs"].back()["bestScore"], 0);
    EXPECT_EQ(at60["player"]["songs"].back()["stars"], 0);
    EXPECT_NEAR(at120["frames"].get<double>(), 2 * at60["frames"].get<double>(), 4);
    EXPECT_NEAR(stepped["frames"].get<double>(), at120["frames"].get<double>(), 2);
    const auto jittered = play("--jitter 10,25 --seed 3");
    EXPECT_EQ(jittered, play("--jitter 10,25 --seed 3"));
    EXPECT_NE(jittered["frames"], at60["frames"]);
    for (const auto& report : {at60, at120, jittered})
        EXPECT_LT(report["musicClockError"]["maxMs"].get<double>(), 5.0);
}

// A chart is read from its file at each start: changed in place, its new notes are played (not
// the copy the download cache kept); gone, the game says so and exits 1.
TEST_F(GameBinaryTest, AChartChangedInPlaceIsPlayedAsItNowIs) {
    const auto chart = dataDir / "chart.bin";
    auto play = [&] {
        const auto report = dataDir / "run.json";
        GameRun run = RunGame("--headless --autoplay --chart '" + chart.string() + "' --bpm 120 --report '" +
                              report.string() + "' --data-dir '" + (dataDir / "player").string() + "'");
        const auto text = engine::Files::ReadAll(report);
        std::filesystem::remove(report);
        return std::pair(run, text ? nlohmann::json::parse(*text) : nlohmann::json());
    };
    std::vector<nlohmann::json> reports;
    for (const char* song : {"sunrise_hop", "neon_drift"}) {
        std::filesystem::copy_file(engine::Resources::PathOf(std::string("content/") + song + ".bin"), chart,
                                   std::filesystem::copy_options::overwrite_existing);
        const auto [run, report] = play();
        EXPECT_EQ(run.status, 0) << song;
        reports.push_back(report);
    }
    EXPECT_NE(reports[0]["platforms"], reports[1]["platforms"]);
    EXPECT_EQ(reports[1]["player"]["songs"].size(), 9u); // the card of this start alone
    std::filesystem::remove(chart);
    const auto [gone, report] = play();
    EXPECT_EQ(WEXITSTATUS(gone.status), 1);
    ASSERT_FALSE(gone.lines.empty());
    EXPECT_NE(gone.lines.back().find("Cannot read " + chart.string()), std::string::npos)
        << gone.lines.back();
}

// Asked to stop by a signal (a terminal that closes sends SIGHUP), the game saves and exits 0.
TEST_F(GameBinaryTest, StopSignalsSaveAndExitCleanly) {
    for (const char* signal : {"TERM", "HUP", "INT"}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove_all(dataDir / "prefs.db");
        GameRun run =
            RunAndSignal("--headless --real-clock --seconds 600 --data-dir '" + dataDir.string() + "'",
                         "Running on the real clock", signal, dataDir / "game.log");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_NE(run.lines.back().find("Orbalo stopped after"), std::string::npos) << run.lines.back();
        EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.db"));
    }
}

// The headless runs that step their frames inside the game's flow (--song, --chart) stop at
// the next frame too, saving first, where a stop signal used to kill them.
TEST_F(GameBinaryTest, HeadlessSongRunsStopAndSaveOnAStopSignal) {
    std::filesystem::remove_all(dataDir / "prefs.db");
    // At 5000 frames a simulated second the song runs for seconds, not the half second it takes
    // at 60: the signal comes in the middle of the run, on a loaded machine too.
    GameRun run = RunAndSignal("--headless --song 1 --step 0.0002 --data-dir '" + dataDir.string() + "'",
                               "country: ", "TERM", dataDir / "game.log");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 128 + SIGTERM) << run.status;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines.back().find("Orbalo stopped by signal 15 before the run ended; saved"),
              std::string::npos)
        << run.lines.back();
    EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.db"));
}

} // namespace
