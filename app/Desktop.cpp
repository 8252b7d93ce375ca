// The desktop main loop.
//
// Sections:
//   input            the window's events, with the bot's finger when the bot plays
//   session          one song after another, each run on a stage of its own: pre-run, play,
//                    revive, end
//   loop             frames on the real clock (or the fixed clock of a recording), pictures
#include "app/Desktop.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <thread>

#include "app/FrameLog.h"
#include "app/Game.h"
#include "app/HandDevice.h"
#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
#include "app/PresentationLead.h"
#include "app/RunScreensWiring.h"
#include "app/RunStage.h"
#include "app/StopSignals.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "catalog/SongCardAsset.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "gameplay/BallControl.h"
#include "gameplay/RunBot.h"
#include "screens/debug/TuningPanel.h"

namespace {

// ---- input ---------------------------------------------------------------------------------

// The window's events (keys, quit, screen size); the fingers are the mouse's, or the bot's when
// it plays.
class DesktopInput : public engine::InputSource {
public:
    // Must be set before the first Poll, which uses it without a check. Desktop::Run points it at
    // its own window right after making this object.
    engine::Window* window = nullptr;
    // RunBot writes its touches here through the pointer that Session::Build hands it, and Poll
    // reads them back on the bot's behalf.
    engine::HeadlessInput botFinger;
    bool botSteers = false;

    // The window is polled first because it fills in the screen size that the bot's finger needs.
    // With the bot steering, only the fingers are replaced: keys and the quit request still come
    // from the window, so Escape works during a bot run while the mouse has no effect.
    void Poll(engine::RawInput& raw) override {
        window->Poll(raw);
        if (!botSteers) return;
        // The bot's finger state carries over from frame to frame on its own.
        botFinger.SetScreen(raw.screenWidth, raw.screenHeight, raw.dpi);
        botFinger.Poll(botRaw);
        raw.fingersDown = botRaw.fingersDown;
    }

private:
    // Kept between frames instead of being a local of Poll, because the finger's next state builds
    // on the last one. Only its fingers are copied out.
    engine::RawInput botRaw;
};

// ---- session -------------------------------------------------------------------------------

// The window's part of the one game: the main screens switch the screens (the home screen with
// its song list on the menu, the loading screen, the pre-run layers); each run gets a play scene
// of its own (the game's run stage, as headless) when the loaded song reaches its pre-run screen,
// played on the real clock and taken down at its end, back to the menu.
class Session {
public:
    Session(const DesktopOptions& options, DesktopInput& input, Game& game)
        : options(options), input(input), game(game) {
        tuning = TuningPanel::Ensure();
        if (!options.tuningPath.empty()) tuning->savePath = options.tuningPath;
        tuning->musicClockError = [this]() -> std::optional<double> {
            if (!playing || stage->scene.state->Value() != GameState::Play) return std::nullopt;
            return stage->scene.MusicClockError(!recording());
        };
        tuning->SetShow(options.debug);
        input.botSteers = botPlays();
    }

    bool recording() const { return options.recordDir.has_value(); }
    bool botPlays() const { return options.bot || recording(); }
    bool finished() const { return done; }
    // What the player was shown, as the headless report has it.
    nlohmann::json Report() const {
        nlohmann::json out = nlohmann::json::object();
        out["screens"] = game.journal.screens;
        out["popups"] = game.journal.popups;
        out["views"] = game.journal.views();
        return out;
    }

    // The first song: on a first start the first song (then the one asked for, counted from 1,
    // from the menu, as headless); on later starts the one asked for, or with none the menu (a
    // recording: the first song). Call before the first frame, so that the screens' own
    // first-launch rule finds it taken.
    void Begin(int song) {
        if (game.SongCount() == 0) {
            engine::Log::Error("No songs to play (tables/songlist.tsv)");
            done = true;
            return;
        }
        const int first = game.FirstLaunch() || (song == 0 && recording()) ? 1 : song;
        if (song != first) askedSong = song;
        if (first > 0) StartSong(first - 1);
    }

    // After each frame: follows the run from one screen to the next.
    void Tick() {
        leaving.reset(); // its objects went at the end of the frame
        if (engine::Input::GetKeyDown(engine::KeyCode::F1)) tuning->ToggleShow();
        if (!playing) {
            if (askedSong > 0 && !stage && GameStateNow() == GameState::Menu) {
                StartSong(askedSong - 1);
                askedSong = 0;
            }
            WaitForPreRun();
            return;
        }
        if (stage->bot) stage->bot->dragSensitivity = stage->scene.DragSensitivity(); // follows the window
        const GameState s = stage->scene.state->Value();
        // The back key leaves a run outside its play (during the play it only says it cannot).
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && s != GameState::Play) {
            LeaveRun();
            return;
        }
        // A person clicks, or presses Space or Enter, to start; the bot starts by itself.
        if (!stage->bot && ((engine::Input::pointerPressedThisFrame() && !engine::Ui::IsPointerOverUi()) ||
                            engine::Input::GetKeyDown(engine::KeyCode::Space) ||
                            engine::Input::GetKeyDown(engine::KeyCode::Return)))
            stage->director.Tap();
        stage->Tick();
        const GameState now = stage->scene.state->Value();
        // The bot that chooses to watches the result's video for twice the diamonds, and leaves
        // once it has rewarded (or, without a reward, a while later).
        bool doubling = false;
        if (stage->bot && options.botDoublesDiamonds && now == GameState::End) {
            if (!doublingPressed) doublingPressed = RunScreensWiring::PressDoubleDiamonds();
            // The doubled count shows a little before the bot leaves.
            if (doublingPressed && !RunScreensWiring::DoublingOffered()) ++shownDoubledFrames;
            doubling = doublingPressed && ++doublingFrames < 60 * 15 && shownDoubledFrames < 90;
        }
        // A person leaves the result screen by its buttons; the bot after the end state's hold.
        if (stage->director.Finished() && !doubling && (stage->bot || !RunScreensWiring::ResultOnScreen()))
            EndRun();
        // Whatever else took the game back to the menu (the screens' own buttons) ends the run.
        else if (now == GameState::Menu)
            LeaveRun();
        // The result's replay loads the song again: its pre-run screen starts a new run.
        else if (now == GameState::LoadSong)
            TakeDown();
    }

    // After the last frame: the run on the stage is taken down with one more frame.
    void End() {
        TakeDown();
        engine::Engine::Step();
        leaving.reset();
    }

private:
    static GameState GameStateNow() { return ValueOf(AssetRegistry::Get<GameStateAsset>("game.state")); }

    void StartSong(int32_t index) {
        std::string why;
        if (!game.MakePlayable(index, why)) {
            engine::Log::Info(why);
            return;
        }
        game.Choose(index);
    }

    // The loading hands a loaded song to its pre-run screen: the run's stage is built, and once
    // it has woken (a frame later) its parts take the song up.
    void WaitForPreRun() {
        if (!stage) {
            const GameState s = GameStateNow();
            if (s == GameState::Tutorial || s == GameState::FirstTime_Tutorial) BuildStage();
            return;
        }
        stage->scene.TakeUpState();
        playing = true;
        engine::Log::Info("Playing " + ValueOf(AssetRegistry::Get<SongCardAsset>("song.selected")).title);
    }

    void BuildStage() {
        doublingPressed = false;
        doublingFrames = 0;
        shownDoubledFrames = 0;
        RunPlayer player;
        if (botPlays()) player.bot = &input.botFinger;
        player.missAtPlatform = options.botMiss;
        player.seed = options.seed;
        player.choices.startByItself = botPlays();
        player.choices.startDelay = 0.5f;
        player.choices.endHold = 1.5f;
        // The bot answers the revive offer as in headless; a person presses its buttons.
        if (botPlays()) player.choices.takeRevive = [this] { return game.TakeRevive(); };
        // A recording is silent: its clock is the frame clock, not the music's.
        stage = std::make_unique<RunStage>(recording() ? nullptr : AudioWrapper::Instance(), player);
        PlaySceneLook::Apply(stage->scene);
    }

    // The end state stores the run (best score and stars, the song it opens, its diamonds), once.
    void EndRun() {
        RunReport report;
        report.stars = ValueOf(stage->scene.ball->starCount);
        report.score = ValueOf(AssetRegistry::Get<IntAsset>("run.score"));
        report.diamonds = ValueOf(stage->scene.ball->lastSongDiamondPlayed);
        report.completed = stage->scene.ball->songCompleted;
        game.StoreRun(report);
        LeaveRun();
        done = recording() && askedSong == 0; // a recording is of the song asked for
    }

    void LeaveRun() {
        // Whatever ran stops here: the run's state leaves the play, the music stops.
        if (AudioWrapper* music = AudioWrapper::Instance()) music->Stop();
        GameStateAsset* state = stage->scene.state;
        if (state->Value() != GameState::Menu) state->Value(GameState::Menu);
        TakeDown();
    }

    // The stage's objects go at the end of the frame; the stage itself, whose parts they use until
    // then, a frame later.
    void TakeDown() {
        playing = false;
        if (!stage) return;
        stage->TakeDown();
        leaving = std::move(stage);
    }

    const DesktopOptions& options;
    DesktopInput& input;
    Game& game;
    std::unique_ptr<RunStage> stage, leaving;
    TuningPanel* tuning = nullptr;
    int askedSong = 0;            // the song asked for, played after the first launch's song
    bool playing = false;         // a run is on the stage (built a frame before its parts took the song up)
    bool doublingPressed = false; // the bot pressed the result's doubling
    int doublingFrames = 0, shownDoubledFrames = 0;
    bool done = false;
};

// A recording runs on a fixed clock of 60 frames a second, however long a frame takes to
// draw and write; a person plays on the real clock.
constexpr double RecordStep = 1.0 / 60.0;

// The clock of the run; false when the recording folder cannot be made.
bool UseClockFor(const DesktopOptions& options) {
    if (!options.recordDir) {
        engine::Time::UseRealClock();
        return true;
    }
    engine::Time::UseSimulatedClock(RecordStep);
    std::error_code ec;
    std::filesystem::create_directories(*options.recordDir, ec);
    if (ec) {
        engine::Log::Error("Cannot make the recording folder " + *options.recordDir + ": " + ec.message());
        return false;
    }
    return true;
}

// What is seen matches what is heard (app/PresentationLead.h): frames on a display of our own
// show as they are presented; a recording is silent.
void StartLead(std::optional<PresentationLead>& lead, const engine::Window& window,
               const engine::VirtualDisplay& display, bool recording) {
    const int scanOut = display.started() ? 0 : window.refreshRate();
    if (!recording) lead.emplace(scanOut);
    engine::Log::Info(fmt::format(
        "Frames drawn {:.1f} ms ahead of the music heard, and the time a frame takes to "
        "draw (display {} Hz, sound buffer {:.1f} ms)",
        lead ? 1000.0 * lead->seconds() : 0.0, scanOut, 1000.0 * engine::AudioDevice::OutputLatency()));
}

// The music plays through the native player; a recording mixes it by hand, a frame's share each
// frame, so that it keeps to the recording's clock (and nothing is heard).
void RouteMusic(bool recording, std::optional<HandDevice>& handMixed) {
    if (auto* impact = AssetRegistry::Get<IntAsset>(AudioWrapper::MUSIC_IMPACT_ASSET)) impact->Value(0);
    if (auto* native = AssetRegistry::Get<BoolAsset>(AudioWrapper::NATIVE_AUDIO_ASSET)) native->Value(true);
    if (recording) {
        engine::AudioDevice::Close();
        handMixed.emplace();
    }
}

GameOptions GameOptionsFor(const DesktopOptions& options) {
    const bool recording = options.recordDir.has_value();
    GameOptions gameOptions;
    gameOptions.SeedChance(options.seed);
    gameOptions.bot = options.bot || recording;
    gameOptions.botDoublesDiamonds = options.botDoublesDiamonds;
    gameOptions.botRestarts = options.botRestarts;
    gameOptions.ads.autoClose = recording;
    gameOptions.afterStartUp = options.afterStartUp;
    return gameOptions;
}

// Vsync paces the frames where the display has it; elsewhere (a virtual display) frames are
// paced to the refresh rate, or to the quality's lower frame-rate target; a late frame does not
// make the next rush.
void PaceFrame(std::chrono::steady_clock::time_point& nextFrame, int refresh) {
    using Clock = std::chrono::steady_clock;
    const int target = engine::RenderSettings::Current().targetFrameRate;
    const double perSecond = target > 0 ? std::min(target, refresh) : refresh;
    nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
    auto now = Clock::now();
    if (nextFrame > now)
        std::this_thread::sleep_until(nextFrame);
    else
        nextFrame = now;
}

struct FrameCounts {
    long frames = 0, pictures = 0;
};

// Frames until the session ends, the player quits, the process is asked to stop or a limit of
// the options is reached; a recording's pictures and the screenshot are taken on the way.
FrameCounts RunFrames(const DesktopOptions& options, Session& session, std::optional<PresentationLead>& lead,
                      std::optional<HandDevice>& handMixed, int refresh) {
    const bool recording = options.recordDir.has_value();
    StopSignals::Install();
    const std::unique_ptr<FrameLog> frameLog = FrameLog::FromEnvironment();
    auto nextFrame = std::chrono::steady_clock::now();
    FrameCounts ran;
    long& frames = ran.frames;
    while (!StopSignals::Requested() && !session.finished() && !engine::Engine::quitRequested() &&
           !engine::Input::quitRequested()) {
        if (options.frames && frames >= *options.frames) break;
        const bool picture = recording && frames % options.recordEvery == 0;
        if (picture)
            engine::Renderer::RequestScreenshot(std::filesystem::path(*options.recordDir) /
                                                fmt::format("frame_{:05d}.png", frames));
        if (options.screenshot && frames + 1 == options.screenshotAfter)
            engine::Renderer::RequestScreenshot(*options.screenshot);
        if (lead) lead->FrameStarted();
        engine::Engine::Step();
        if (lead) lead->FramePresented();
        if (frameLog) frameLog->Presented();
        if (handMixed) handMixed->Advance(RecordStep, true);
        session.Tick();
        ++frames;
        ran.pictures += picture;
        if (options.screenshot && frames >= options.screenshotAfter) break;
        if (!recording) PaceFrame(nextFrame, refresh);
    }
    return ran;
}

} // namespace

// ---- loop ----------------------------------------------------------------------------------

void Desktop::AddOptions(CLI::App& cli, DesktopOptions& options) {
    cli.add_option("--screenshot", options.screenshot,
                   "Window: write a PNG of the frame after --screenshot-after frames, then stop");
    cli.add_option("--screenshot-after", options.screenshotAfter,
                   "Frames before the --screenshot (default 120)")
        ->check(CLI::Range(1, 1000000));
    cli.add_option("--record", options.recordDir,
                   "Window: the bot plays the song (silently, 60 frames a second) and frames go to this "
                   "folder as PNG files");
    cli.add_option("--record-every", options.recordEvery, "Frames between two recorded pictures (default 30)")
        ->check(CLI::Range(1, 100000));
    cli.add_flag("--bot-plays", options.bot, "Window: the bot steers the ball");
    cli.add_flag("--debug", options.debug,
                 "Window: open the tuning panel at the start (F1 shows and hides it)");
    cli.add_option("--song", options.song, "Play this catalog song (1 is the first)")
        ->check(CLI::Range(1, 1000));
    cli.add_option(
           "--window-size",
           [&options](const CLI::results_t& r) {
               return r.size() == 2 && CLI::detail::lexical_cast(r[0], options.width) &&
                      CLI::detail::lexical_cast(r[1], options.height) && options.width > 0 &&
                      options.height > 0;
           },
           "Window: width and height (default 540 960)")
        ->expected(2);
}

bool Desktop::CanOpenWindow(const DesktopOptions& options) {
    // A screenshot counts as well as a recording: both write files, so nobody has to see the
    // window, and Run makes sure of a display before it opens one.
    return engine::Window::HasDisplay() || options.recordDir || options.screenshot;
}

int Desktop::Run(const DesktopOptions& options) {
    engine::VirtualDisplay display;
    if (!display.Ensure()) {
        engine::Log::Error("No window can be opened: " + display.error());
        return 1;
    }
    engine::Window window;
    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    const bool recording = options.recordDir.has_value();
    windowOptions.vsync = !recording;
    if (!window.Open(windowOptions)) {
        engine::Log::Error("No window can be opened: " + window.error());
        return 1;
    }
    std::string why;
    std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create(window, &why);
    if (!renderer) {
        engine::Log::Error("The renderer cannot start: " + why);
        return 1;
    }
    engine::GlRenderer* gl = renderer.get();
    engine::Renderer::Install(std::move(renderer));
    DesktopInput input;
    input.window = &window;
    engine::Input::SetSource(&input);
    // However the window's run ends, the renderer goes while its window and context still stand.
    struct CloseWindow {
        engine::Window& window;
        ~CloseWindow() {
            engine::Renderer::Uninstall();
            engine::Input::SetSource(nullptr);
            window.Close();
        }
    } closeWindow{window};
    window.onPause = [](bool paused) {
        engine::Application::SetFocused(!paused);
        engine::Application::SetPaused(paused);
    };
    engine::Ui::Install();
    if (!UseClockFor(options)) return 1;
    std::optional<PresentationLead> lead;
    StartLead(lead, window, display, recording);

    std::optional<HandDevice> handMixed;
    RouteMusic(recording, handMixed);
    // The start-up as on every start: the splash, its services (analytics, ads, social,
    // notifications) and the configuration, to the main scene; the ads close on their button. The
    // song loading's services follow, the quality calibration among them (it picks the shadows,
    // the 3D resolution and the frame-rate target, which the renderer and this loop apply).
    Game game(GameOptionsFor(options));
    if (!game.StartUp()) return 1;
    if (const int refused = game.RefuseSongOutsideCatalog(options.song)) return refused;
    int song = options.song;
    if (options.chart) {
        std::string why;
        song = game.AddChartSong(*options.chart, why) + 1;
        if (song == 0) {
            engine::Log::Error(why);
            return 1;
        }
    }

    Session session(options, input, game);
    session.Begin(song);

    const int refresh = window.refreshRate() > 0 ? window.refreshRate() : 60;
    const FrameCounts ran = RunFrames(options, session, lead, handMixed, refresh);
    if (recording)
        engine::Log::Info(fmt::format("Recorded {} pictures of {} frames into {}", ran.pictures, ran.frames,
                                      *options.recordDir));
    engine::Log::Info(fmt::format("Last frame: {} draw calls", gl->drawCalls()));
    session.End();
    if (options.reportPath &&
        !engine::Files::WriteAtomic(*options.reportPath, session.Report().dump(2) + "\n"))
        engine::Log::Error("Cannot write the report to " + *options.reportPath);
    return 0;
}
