// The game's entry point: reads the command line, prepares the player's data folder and the
// shared assets, and runs frames.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "app/Desktop.h"
#include "app/Game.h"
#include "app/GameLoop.h"
#include "app/GameRegistration.h"
#include "app/HeadlessRun.h"
#include "app/MainScene.h"
#include "app/StopSignals.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "content/CryptoHelper.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Version.h"
#include "engine/audio/AudioDevice.h"
#include "engine/net/Http.h"
#include "screens/debug/TuningFile.h"
#include "services/DetectCountry.h" // country-specific configuration follows the locale

namespace {

constexpr const char* OrbaloVersion = engine::Version;

// Range checks whose messages name the bounds in plain numbers: "--frames must be at least 1".
// A bound of 0 is open (more than 0); no upper bound when most is 0.
CLI::Validator Within(double least, double most, std::string what) {
    return CLI::Validator(
        [least, most, what](std::string& text) -> std::string {
            double value = 0;
            const bool number = CLI::detail::lexical_cast(text, value) && value == value;
            if (number && (least == 0 ? value > 0 : value >= least) && (most == 0 || value <= most))
                return {};
            return (number ? "must be " : "must be a number, ") + what;
        },
        what);
}

// A usage error is one line and exit code 2; --help and --version print and exit 0.
int UsageExit(CLI::App& cli, const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return cli.exit(error);
    std::string message = error.what();
    // "--frames: must be at least 1" reads as "--frames must be at least 1".
    if (const size_t colon = message.find(": must be ");
        message.starts_with("-") && colon != std::string::npos)
        message.erase(colon, 1);
    std::cerr << "orbalo: " << message << " (see --help)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // At the end of every run the scene and its components go first, then the services and the
    // devices they call (the reset's order), while the process still stands: left to the end of
    // the process, the sound mixer (a static) went before the scene whose sound sources call it.
    struct TearDownInOrder {
        ~TearDownInOrder() { engine::Runtime::Reset(); }
    } tearDown;
    CLI::App cli{"Orbalo"};
    std::string dataDir;
    GameLoopOptions options;
    bool realClock = false;
    long frames = 0;
    double seconds = 0;
    cli.add_option("--data-dir", dataDir, "Folder for the player's files (default: $XDG_DATA_HOME/orbalo)");
    cli.add_flag("--headless", options.headless,
                 "Run without a window (on the simulated clock unless --real-clock)");
    cli.add_flag("--real-clock", realClock, "Headless: pace frames on the real clock");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "Also print the lines meant for the game's developers");
    cli.set_version_flag("--version", std::string("orbalo ") + OrbaloVersion);
    cli.add_option("--frames", frames, "Stop after this many frames")->check(Within(1, 0, "at least 1"));
    cli.add_option("--seconds", seconds, "Stop after this many seconds of game time")
        ->check(Within(0, 0, "more than 0 (seconds)"));
    auto* stepOption = cli.add_option("--step", options.step, "Seconds per frame (default 1/60)")
                           ->check(Within(0, 1, "more than 0 and at most 1 (seconds per frame)"));
    double fps = 0;
    auto* fpsOption = cli.add_option("--fps", fps, "Headless: frames per second (the same as --step 1/N)")
                          ->check(Within(1, 1000, "between 1 and 1000"));
    std::vector<double> jitter;
    cli.add_option("--jitter", jitter,
                   "Headless: each frame lasts between MIN and MAX ms, drawn evenly (repeatable with --seed)")
        ->delimiter(',')
        ->expected(2);
    // A chart tried out on its own: a song card made from the file, played as a catalog song is.
    std::string chartPath, musicPath, reportPath;
    int bpm = 0;
    bool bot = false, autoplay = false, endless = false;
    cli.add_option("--chart", chartPath,
                   "Play this content file as a song (with --bpm, and --music in the window)");
    cli.add_option("--bpm", bpm, "The song's tempo for --chart")
        ->check(Within(1, 1000, "between 1 and 1000"));
    cli.add_option("--music", musicPath,
                   "The music file for --chart (headless default: the chart's notes, synthesised)");
    uint32_t seed = 1;
    cli.add_flag("--bot", bot, "Headless: the bot plays and decides (the default)");
    cli.add_flag("--autoplay", autoplay, "Headless: every platform of the run counts as landed");
    cli.add_option("--seed", seed,
                   "The seed of the run's chance (lanes, the bot's hand, the ads, jittering frames)");
    int botMiss = -1;
    cli.add_option("--bot-miss", botMiss,
                   "The bot lets the ball fall once at this chart platform (1 is the first)")
        ->check(Within(1, 0, "at least 1"));
    bool botX2 = false;
    cli.add_flag("--bot-x2", botX2,
                 "The bot watches the result's video for twice the run's diamonds when it is offered");
    bool botRestart = false;
    cli.add_flag("--bot-restart", botRestart,
                 "At a run's first revive offer the bot presses Restart instead of reviving");
    cli.add_flag("--endless", endless, "Play the runs in endless rounds");
    cli.add_option(
        "--report", reportPath,
        "Write the run's report to this JSON file (the window: the states, popups and views shown)");
    std::string importFile;
    cli.add_option(
        "--import", importFile,
        "Headless: import this music file as the player's own song, as the game does, and play it");
    DesktopOptions desktop;
    Desktop::AddOptions(cli, desktop);
    cli.add_option("--tuning", desktop.tuningPath,
                   "Tuned values (JSON, as resources/assets/) applied after the configuration; the tuning "
                   "panel saves there");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return UsageExit(cli, e);
    }
    // Options that only make sense together are refused with one line, as parse errors are.
    auto usage = [](const std::string& message) {
        std::cerr << "orbalo: " << message << " (see --help)\n";
        return 2;
    };
    if (!reportPath.empty() && chartPath.empty() && desktop.song == 0 && importFile.empty())
        return usage("--report needs a run to report (--song N, --import FILE or --chart FILE)");
    if (!importFile.empty() && (!options.headless || desktop.song > 0 || !chartPath.empty()))
        return usage("--import plays headless, on its own (--headless, without --song or --chart)");
    if (options.headless && (desktop.screenshot || desktop.recordDir))
        return usage("--screenshot and --record need the window (not --headless)");
    if (botMiss > 0 && ((desktop.song == 0 && chartPath.empty()) ||
                        (!options.headless && !desktop.bot && !desktop.recordDir)))
        return usage("--bot-miss needs a song (--song N or --chart FILE) that the bot plays (--headless, "
                     "--bot-plays or --record)");
    if (!chartPath.empty() && bpm == 0) return usage("--chart needs the song's tempo (--bpm N)");
    if (!chartPath.empty() && desktop.song > 0)
        return usage("--chart and --song both choose the song: give one");
    if (stepOption->count() > 0 && fpsOption->count() > 0)
        return usage("--fps and --step set the same thing: give one");
    if (fps > 0) options.step = 1.0 / fps;
    std::optional<std::pair<double, double>> jitterMs;
    if (!jitter.empty()) {
        if (jitter[0] <= 0 || jitter[1] < jitter[0] || jitter[1] > 1000)
            return usage("--jitter needs MIN,MAX in milliseconds with 0 < MIN <= MAX <= 1000");
        jitterMs = std::pair(jitter[0], jitter[1]);
    }
    std::optional<ChartSong> chart;
    if (!chartPath.empty()) chart = ChartSong{chartPath, bpm, std::nullopt};
    // The music loader would wait its whole time-out on these and give no reason.
    if (!musicPath.empty()) {
        if (chart) chart->musicPath = musicPath;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(musicPath, error);
        if (!std::filesystem::exists(status)) return usage("--music: " + musicPath + " does not exist");
        if (std::filesystem::is_directory(status))
            return usage("--music: " + musicPath + " is a folder, not a music file");
        if (!std::filesystem::is_regular_file(status))
            return usage("--music: " + musicPath + " is not a regular file (a device or pipe)");
    }
    if (frames > 0) options.frames = frames;
    if (seconds > 0) options.seconds = seconds;

    if (verbose) engine::Log::SetPrintLevel(engine::LogLevel::Debug);
    if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
    // Without a display the window cannot open: the bot plays the first song headless instead.
    const bool noWindow = !options.headless && !Desktop::CanOpenWindow(desktop);
    if (noWindow) {
        std::cout << "No display to open a window on: the game runs headless, the bot playing" << std::endl;
        options.headless = true;
        // As the line says: without a song asked for, the bot plays the first one.
        if (desktop.song == 0 && chartPath.empty() && importFile.empty() && !options.frames &&
            !options.seconds)
            desktop.song = 1;
    }
    // The window plays music files only; headless plays a chart's own notes without one.
    if (!options.headless && chart && !chart->musicPath)
        return usage("--chart in the window needs its --music FILE (or --headless)");
    options.simulatedClock = options.headless && !realClock;
    // A headless run has no listener: SDL's dummy driver keeps the same mixing code running
    // without a sound card (SDL_AUDIODRIVER=disk writes the output to a file instead).
    if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

    engine::Log::Info(fmt::format("Orbalo starting; player data in {}", engine::Paths::DataDir().string()));
    engine::Paths::LogResourceDir();
    // Opening the preferences early reports a damaged store or an unwritable data folder at
    // once; the game then goes on with defaults.
    engine::Prefs::HasKey("FirstGameImpression");
    RegisterGame();
    AssetRegistry::Load();
    AssetRegistry::WarnUnknownKinds();
    // A damaged tuning file stops the game before anything is changed.
    TuningFile tuning;
    if (!desktop.tuningPath.empty()) {
        std::string why;
        if (!tuning.Read(desktop.tuningPath, why)) {
            std::cerr << "orbalo: " << why << "\n";
            return 1;
        }
    }
    // The chart key derivation is slow on purpose; pay it once here, not when the first song loads.
    try {
        CryptoHelper::PrepareContentKey();
    } catch (const CryptoError& e) {
        engine::Log::Error(std::string("Song charts cannot be read: ") + e.what());
    }

    // The configuration of the runs, in both front ends: a designer's tuning wins over the
    // configuration and the A/B values, and endless rounds over both.
    auto afterStartUp = [&tuning, endless] {
        tuning.Apply();
        if (endless)
            if (auto* rounds = AssetRegistry::Get<BoolAsset>("level.endless.enabled")) rounds->Value(true);
    };
    // The whole game headless: the start-up, the first launch's song, catalog song N (1 is the
    // first) or the chart from choice to result and back to the menu; with no song it stops
    // where the game waits for the player.
    if (options.headless &&
        (desktop.song > 0 || chart || !importFile.empty() || (!options.frames && !options.seconds))) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        StopSignals::StopAtNextFrame();
        engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
        engine::Time::UseSimulatedClock(options.step);
        HeadlessGameOptions game;
        game.song = desktop.song;
        game.bot = bot || !autoplay;
        game.autoplay = autoplay;
        game.seed = seed;
        game.botMiss = botMiss;
        game.botDoublesDiamonds = botX2;
        game.botRestarts = botRestart;
        game.frameTime = HeadlessRun::FrameTimes(options.step, jitterMs, seed);
        game.reportPath = reportPath;
        game.importFile = importFile;
        game.chart = chart;
        game.afterStartUp = afterStartUp;
        const int result = Game::Headless(game);
        engine::Prefs::Save();
        engine::Http::AbortAll();
        return result;
    }

    // Engine services that the frame drives: the network advances once per frame and never
    // makes the frame wait. The sound device opens once, before anything plays, so every player
    // shares its rate and buffer (a headless run without a sound card gets the dummy driver).
    engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
    engine::AudioDevice::Open();

    if (!options.headless) {
        desktop.chart = chart;
        desktop.botMiss = botMiss;
        desktop.botDoublesDiamonds = botX2;
        desktop.botRestarts = botRestart;
        desktop.seed = seed;
        desktop.frames = options.frames;
        desktop.afterStartUp = afterStartUp;
        if (!reportPath.empty()) desktop.reportPath = reportPath;
        const int result = Desktop::Run(desktop);
        engine::Prefs::Save();
        engine::Http::AbortAll();
        engine::AudioDevice::Close();
        return result;
    }

    // Headless for a number of frames or seconds: the game's own start-up, then the menu (on a
    // first launch the first song loads to its pre-run screen and waits there for the player).
    engine::HeadlessInput headlessInput;
    engine::Input::SetSource(&headlessInput);
    GameLoop loop(options);
    if (!options.simulatedClock) engine::Log::Info("Running on the real clock; press Ctrl+C to stop");
    GameOptions gameOptions;
    gameOptions.afterStartUp = afterStartUp;
    Game game(gameOptions);
    game.BeginStartUp();
    bool started = false;
    const long ran = loop.Run([&] {
        if (started || engine::SceneManager::activeSceneName() != MainScene::Name) return;
        started = true;
        game.FinishStartUp();
        if (game.FirstLaunch()) game.Choose(0);
    });
    engine::Prefs::Save();
    engine::Http::AbortAll();
    engine::AudioDevice::Close();
    engine::Log::Info(fmt::format("Orbalo stopped after {} frames", ran));
    return 0;
}
