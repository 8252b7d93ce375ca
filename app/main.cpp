// The game's entry point: reads the command line, prepares the player's data folder and the
// shared assets, and runs frames.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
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

// Everything the command line gives, and what is worked out from it.
struct CommandLine {
    std::string dataDir;
    GameLoopOptions options;
    bool realClock = false, verbose = false;
    long frames = 0;
    double seconds = 0, fps = 0;
    CLI::Option* stepOption = nullptr;
    CLI::Option* fpsOption = nullptr;
    std::vector<double> jitter;
    std::string chartPath, musicPath, reportPath, importFile;
    int bpm = 0;
    bool bot = false, autoplay = false, endless = false;
    uint32_t seed = 1;
    int botMiss = -1;
    bool botX2 = false, botRestart = false;
    DesktopOptions desktop;
    std::optional<std::pair<double, double>> jitterMs;
    std::optional<ChartSong> chart;
};

void AddClockOptions(CLI::App& cli, CommandLine& c) {
    cli.add_option("--data-dir", c.dataDir, "Folder for the player's files (default: $XDG_DATA_HOME/orbalo)");
    cli.add_flag("--headless", c.options.headless,
                 "Run without a window (on the simulated clock unless --real-clock)");
    cli.add_flag("--real-clock", c.realClock, "Headless: pace frames on the real clock");
    cli.add_flag("--verbose", c.verbose, "Also print the lines meant for the game's developers");
    cli.set_version_flag("--version", std::string("orbalo ") + OrbaloVersion);
    cli.add_option("--frames", c.frames, "Stop after this many frames")->check(Within(1, 0, "at least 1"));
    cli.add_option("--seconds", c.seconds, "Stop after this many seconds of game time")
        ->check(Within(0, 0, "more than 0 (seconds)"));
    c.stepOption = cli.add_option("--step", c.options.step, "Seconds per frame (default 1/60)")
                       ->check(Within(0, 1, "more than 0 and at most 1 (seconds per frame)"));
    c.fpsOption = cli.add_option("--fps", c.fps, "Headless: frames per second (the same as --step 1/N)")
                      ->check(Within(1, 1000, "between 1 and 1000"));
    cli.add_option("--jitter", c.jitter,
                   "Headless: each frame lasts between MIN and MAX ms, drawn evenly (repeatable with --seed)")
        ->delimiter(',')
        ->expected(2);
}

void AddRunOptions(CLI::App& cli, CommandLine& c) {
    // A chart tried out on its own: a song card made from the file, played as a catalog song is.
    cli.add_option("--chart", c.chartPath,
                   "Play this content file as a song (with --bpm, and --music in the window)");
    cli.add_option("--bpm", c.bpm, "The song's tempo for --chart")
        ->check(Within(1, 1000, "between 1 and 1000"));
    cli.add_option("--music", c.musicPath,
                   "The music file for --chart (headless default: the chart's notes, synthesised)");
    cli.add_flag("--bot", c.bot, "Headless: the bot plays and decides (the default)");
    cli.add_flag("--autoplay", c.autoplay, "Headless: every platform of the run counts as landed");
    cli.add_option("--seed", c.seed,
                   "The seed of the run's chance (lanes, the bot's hand, the ads, jittering frames)");
    cli.add_option("--bot-miss", c.botMiss,
                   "The bot lets the ball fall once at this chart platform (1 is the first)")
        ->check(Within(1, 0, "at least 1"));
    cli.add_flag("--bot-x2", c.botX2,
                 "The bot watches the result's video for twice the run's diamonds when it is offered");
    cli.add_flag("--bot-restart", c.botRestart,
                 "At a run's first revive offer the bot presses Restart instead of reviving");
    cli.add_flag("--endless", c.endless, "Play the runs in endless rounds");
    cli.add_option(
        "--report", c.reportPath,
        "Write the run's report to this JSON file (the window: the states, popups and views shown)");
    cli.add_option(
        "--import", c.importFile,
        "Headless: import this music file as the player's own song, as the game does, and play it");
    Desktop::AddOptions(cli, c.desktop);
    cli.add_option("--tuning", c.desktop.tuningPath,
                   "Tuned values (JSON, as resources/assets/) applied after the configuration; the tuning "
                   "panel saves there");
}

// Options that only make sense together are refused with one line, as parse errors are.
int Usage(const std::string& message) {
    std::cerr << "orbalo: " << message << " (see --help)\n";
    return 2;
}

// The music loader would wait its whole time-out on these and give no reason.
std::optional<std::string> MusicFileProblem(const std::string& musicPath) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(musicPath, error);
    if (!std::filesystem::exists(status)) return "--music: " + musicPath + " does not exist";
    if (std::filesystem::is_directory(status))
        return "--music: " + musicPath + " is a folder, not a music file";
    if (!std::filesystem::is_regular_file(status))
        return "--music: " + musicPath + " is not a regular file (a device or pipe)";
    return std::nullopt;
}

// 0 when the options go together (the derived ones then set), else the usage error's exit code.
int CheckCommandLine(CommandLine& c) {
    const DesktopOptions& desktop = c.desktop;
    if (!c.reportPath.empty() && c.chartPath.empty() && desktop.song == 0 && c.importFile.empty())
        return Usage("--report needs a run to report (--song N, --import FILE or --chart FILE)");
    if (!c.importFile.empty() && (!c.options.headless || desktop.song > 0 || !c.chartPath.empty()))
        return Usage("--import plays headless, on its own (--headless, without --song or --chart)");
    if (c.options.headless && (desktop.screenshot || desktop.recordDir))
        return Usage("--screenshot and --record need the window (not --headless)");
    if (c.botMiss > 0 && ((desktop.song == 0 && c.chartPath.empty()) ||
                          (!c.options.headless && !desktop.bot && !desktop.recordDir)))
        return Usage("--bot-miss needs a song (--song N or --chart FILE) that the bot plays (--headless, "
                     "--bot-plays or --record)");
    if (!c.chartPath.empty() && c.bpm == 0) return Usage("--chart needs the song's tempo (--bpm N)");
    if (!c.chartPath.empty() && desktop.song > 0)
        return Usage("--chart and --song both choose the song: give one");
    if (c.stepOption->count() > 0 && c.fpsOption->count() > 0)
        return Usage("--fps and --step set the same thing: give one");
    if (c.fps > 0) c.options.step = 1.0 / c.fps;
    if (!c.jitter.empty()) {
        if (c.jitter[0] <= 0 || c.jitter[1] < c.jitter[0] || c.jitter[1] > 1000)
            return Usage("--jitter needs MIN,MAX in milliseconds with 0 < MIN <= MAX <= 1000");
        c.jitterMs = std::pair(c.jitter[0], c.jitter[1]);
    }
    if (!c.chartPath.empty()) c.chart = ChartSong{c.chartPath, c.bpm, std::nullopt};
    if (!c.musicPath.empty()) {
        if (c.chart) c.chart->musicPath = c.musicPath;
        if (auto problem = MusicFileProblem(c.musicPath)) return Usage(*problem);
    }
    if (c.frames > 0) c.options.frames = c.frames;
    if (c.seconds > 0) c.options.seconds = c.seconds;
    return 0;
}

// The window, or headless when asked or when there is no display; 0, else the usage error's
// exit code.
int ChooseFrontEnd(CommandLine& c) {
    // Without a display the window cannot open: the bot plays the first song headless instead.
    const bool noWindow = !c.options.headless && !Desktop::CanOpenWindow(c.desktop);
    if (noWindow) {
        std::cout << "No display to open a window on: the game runs headless, the bot playing" << std::endl;
        c.options.headless = true;
        // As the line says: without a song asked for, the bot plays the first one.
        if (c.desktop.song == 0 && c.chartPath.empty() && c.importFile.empty() && !c.options.frames &&
            !c.options.seconds)
            c.desktop.song = 1;
    }
    // The window plays music files only; headless plays a chart's own notes without one.
    if (!c.options.headless && c.chart && !c.chart->musicPath)
        return Usage("--chart in the window needs its --music FILE (or --headless)");
    c.options.simulatedClock = c.options.headless && !c.realClock;
    // A headless run has no listener: SDL's dummy driver keeps the same mixing code running
    // without a sound card (SDL_AUDIODRIVER=disk writes the output to a file instead).
    if (c.options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 0;
}

// The player's data, the shared assets, the tuning file and the chart key; false when the
// tuning file cannot be read (the reason printed).
bool PrepareGame(const CommandLine& c, TuningFile& tuning) {
    engine::Log::Info(fmt::format("Orbalo starting; player data in {}", engine::Paths::DataDir().string()));
    engine::Paths::LogResourceDir();
    // Opening the preferences early reports a damaged store or an unwritable data folder at
    // once; the game then goes on with defaults.
    engine::Prefs::HasKey("FirstGameImpression");
    RegisterGame();
    AssetRegistry::Load();
    AssetRegistry::WarnUnknownKinds();
    // A damaged tuning file stops the game before anything is changed.
    if (!c.desktop.tuningPath.empty()) {
        std::string why;
        if (!tuning.Read(c.desktop.tuningPath, why)) {
            std::cerr << "orbalo: " << why << "\n";
            return false;
        }
    }
    // The chart key derivation is slow on purpose; pay it once here, not when the first song loads.
    try {
        CryptoHelper::PrepareContentKey();
    } catch (const CryptoError& e) {
        engine::Log::Error(std::string("Song charts cannot be read: ") + e.what());
    }
    return true;
}

// The whole game headless: the start-up, the first launch's song, catalog song N (1 is the
// first) or the chart from choice to result and back to the menu; with no song it stops where
// the game waits for the player.
int RunHeadlessGame(const CommandLine& c, std::function<void()> afterStartUp) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    StopSignals::StopAtNextFrame();
    engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
    engine::Time::UseSimulatedClock(c.options.step);
    HeadlessGameOptions game;
    game.song = c.desktop.song;
    game.bot = c.bot || !c.autoplay;
    game.autoplay = c.autoplay;
    game.seed = c.seed;
    game.botMiss = c.botMiss;
    game.botDoublesDiamonds = c.botX2;
    game.botRestarts = c.botRestart;
    game.frameTime = HeadlessRun::FrameTimes(c.options.step, c.jitterMs, c.seed);
    game.reportPath = c.reportPath;
    game.importFile = c.importFile;
    game.chart = c.chart;
    game.afterStartUp = std::move(afterStartUp);
    const int result = Game::Headless(game);
    engine::Prefs::Save();
    engine::Http::AbortAll();
    return result;
}

int RunWindow(CommandLine& c, std::function<void()> afterStartUp) {
    DesktopOptions& desktop = c.desktop;
    desktop.chart = c.chart;
    desktop.botMiss = c.botMiss;
    desktop.botDoublesDiamonds = c.botX2;
    desktop.botRestarts = c.botRestart;
    desktop.seed = c.seed;
    desktop.frames = c.options.frames;
    desktop.afterStartUp = std::move(afterStartUp);
    if (!c.reportPath.empty()) desktop.reportPath = c.reportPath;
    const int result = Desktop::Run(desktop);
    engine::Prefs::Save();
    engine::Http::AbortAll();
    engine::AudioDevice::Close();
    return result;
}

// Headless for a number of frames or seconds: the game's own start-up, then the menu (on a
// first launch the first song loads to its pre-run screen and waits there for the player).
int RunHeadlessFrames(const CommandLine& c, std::function<void()> afterStartUp) {
    engine::HeadlessInput headlessInput;
    engine::Input::SetSource(&headlessInput);
    GameLoop loop(c.options);
    if (!c.options.simulatedClock) engine::Log::Info("Running on the real clock; press Ctrl+C to stop");
    GameOptions gameOptions;
    gameOptions.afterStartUp = std::move(afterStartUp);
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

} // namespace

int main(int argc, char** argv) {
    // At the end of every run the scene and its components go first, then the services and the
    // devices they call (the reset's order), while the process still stands: left to the end of
    // the process, the sound mixer (a static) went before the scene whose sound sources call it.
    struct TearDownInOrder {
        ~TearDownInOrder() { engine::Runtime::Reset(); }
    } tearDown;
    CLI::App cli{"Orbalo"};
    CommandLine c;
    AddClockOptions(cli, c);
    AddRunOptions(cli, c);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return UsageExit(cli, e);
    }
    if (const int refused = CheckCommandLine(c)) return refused;
    if (c.verbose) engine::Log::SetPrintLevel(engine::LogLevel::Debug);
    if (!c.dataDir.empty()) engine::Paths::SetDataDir(c.dataDir);
    if (const int refused = ChooseFrontEnd(c)) return refused;
    TuningFile tuning;
    if (!PrepareGame(c, tuning)) return 1;

    // The configuration of the runs, in both front ends: a designer's tuning wins over the
    // configuration and the A/B values, and endless rounds over both.
    auto afterStartUp = [&tuning, endless = c.endless] {
        tuning.Apply();
        if (endless)
            if (auto* rounds = AssetRegistry::Get<BoolAsset>("level.endless.enabled")) rounds->Value(true);
    };
    if (c.options.headless &&
        (c.desktop.song > 0 || c.chart || !c.importFile.empty() || (!c.options.frames && !c.options.seconds)))
        return RunHeadlessGame(c, afterStartUp);

    // Engine services that the frame drives: the network advances once per frame and never
    // makes the frame wait. The sound device opens once, before anything plays, so every player
    // shares its rate and buffer (a headless run without a sound card gets the dummy driver).
    engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
    engine::AudioDevice::Open();
    if (!c.options.headless) return RunWindow(c, afterStartUp);
    return RunHeadlessFrames(c, afterStartUp);
}
