// The desktop main loop.
//
// Sections:
//   built-in songs   the list shipped in resources/content/songs.json
//   input            the window's events, with the bot's finger when the bot plays
//   menu             play again or pick another song, until the home screen exists
//   session          one song after another in the play scene: load, pre-run, play, revive, end
//   loop             frames on the real clock (or the fixed clock of a recording), pictures
#include "app/Desktop.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <thread>

#include "app/FrameLog.h"
#include "app/Game.h"
#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
#include "app/PresentationLead.h"
#include "app/RunDirector.h"
#include "app/StopSignals.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "audio/SP.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/RunResult.h"
#include "catalog/SongUnlock.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "gameplay/BallControl.h"
#include "gameplay/ChartTimeline.h"
#include "gameplay/ListNoteDataAsset.h"
#include "gameplay/PilarControl.h"
#include "gameplay/RunBot.h"
#include "screens/UiParts.h"
#include "screens/debug/TuningPanel.h"
#include "visuals/Ruvo_Quality.h"

namespace {

// ---- input ---------------------------------------------------------------------------------

// The window's events (keys, quit, screen size); the fingers are the mouse's, or the bot's when
// it plays.
class DesktopInput : public engine::InputSource {
public:
    engine::Window* window = nullptr;
    engine::HeadlessInput botFinger;
    bool botSteers = false;

    void Poll(engine::RawInput& raw) override {
        window->Poll(raw);
        if (!botSteers) return;
        // The bot's finger state carries over from frame to frame on its own.
        botFinger.SetScreen(raw.screenWidth, raw.screenHeight, raw.dpi);
        botFinger.Poll(botRaw);
        raw.fingersDown = botRaw.fingersDown;
    }

private:
    engine::RawInput botRaw;
};

// ---- menu ----------------------------------------------------------------------------------

engine::RectTransform* Rect(engine::GameObject* object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                            glm::vec2 position, glm::vec2 size) {
    engine::RectTransform* rect = object->AddComponent<engine::RectTransform>();
    rect->Place(anchorMin, anchorMax, position, size);
    return rect;
}

engine::Label* Text(engine::GameObject* parent, const char* name, std::string text, float size,
                    glm::vec2 position, glm::vec2 box) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
    engine::Label* label = object->AddComponent<engine::Label>();
    label->text(std::move(text));
    label->fontSize = size;
    return label;
}

engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                           glm::vec2 position, glm::vec4 colour) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {760.0f, 120.0f});
    engine::Image* back = object->AddComponent<engine::Image>();
    back->sprite = "rounded";
    back->sliced = true;
    back->color = colour;
    engine::Button* button = object->AddComponent<engine::Button>();
    engine::Label* label = Text(object, "Caption", caption, 50.0f, {0.0f, 0.0f}, {740.0f, 110.0f});
    label->color = {0.12f, 0.12f, 0.22f, 1.0f};
    return button;
}

// ---- session -------------------------------------------------------------------------------

class Session {
public:
    Session(const DesktopOptions& options, DesktopInput& input, std::vector<BuiltInSong> songs)
        : options(options), input(input), songs(std::move(songs)) {}

    bool recording() const { return options.recordDir.has_value(); }
    bool finished() const { return done; }
    // What the player was shown and what is stored, as the headless report has it.
    nlohmann::json Report() const {
        nlohmann::json out = nlohmann::json::object();
        out["screens"] = journal.screens;
        out["popups"] = journal.popups;
        out["views"] = journal.views;
        return out;
    }

    void Build() {
        silent = recording();
        if (!silent) {
            if (auto* impact = AssetRegistry::Get<IntAsset>(AudioWrapper::MUSIC_IMPACT_ASSET))
                impact->Value(0);
            if (auto* native = AssetRegistry::Get<BoolAsset>(AudioWrapper::NATIVE_AUDIO_ASSET))
                native->Value(true);
            music = engine::GameObject::Create("Music")->AddComponent<AudioWrapper>();
        }
        scene = std::make_unique<PlayScene>(PlayScene::Build(music));
        PlaySceneLook::Apply(*scene);
        if (options.bot || recording()) {
            bot = engine::GameObject::Create("Bot")->AddComponent<RunBot>();
            bot->ball = scene->ball;
            bot->steering = scene->ball->ballX;
            const PlayScene* s = scene.get();
            bot->platformX = [s](int index, float atTime) { return s->PlatformX(index, atTime); };
            bot->touches = &input.botFinger;
            bot->dragSensitivity = scene->DragSensitivity();
            input.botSteers = true;
        }
        player = AssetRegistry::Get<PlayerDataAsset>("player.data");
        if (player != nullptr) player->Restore();
        RunChoices choices;
        choices.startByItself = bot != nullptr;
        choices.startDelay = 0.5f;
        choices.endHold = 1.5f;
        // The revive offer is taken while revives remain (until the revive screen exists).
        director = std::make_unique<RunDirector>(scene->state, choices);
        BuildMenu();
        BuildPrompt();
        tuning = TuningPanel::Ensure();
        if (!options.tuningPath.empty()) tuning->savePath = options.tuningPath;
        tuning->musicClockError = [this]() -> std::optional<double> {
            if (phase != Phase::Playing || scene->state->Value() != GameState::Play) return std::nullopt;
            return scene->MusicClockError(!silent);
        };
        tuning->SetShow(options.debug);
    }

    // The first song: the one asked for, the first built-in on a first start, else the list.
    void Begin() {
        // The drag's sensitivity follows the screen, known once the scene has woken.
        if (bot) bot->dragSensitivity = scene->DragSensitivity();
        if (songs.empty()) {
            engine::Log::Error("No built-in songs to play (content/songs.json)");
            done = true;
            return;
        }
        if (options.song > 0) {
            StartSong(options.song - 1);
        } else if (Game::FirstLaunchRule() || recording()) {
            StartSong(0);
        } else {
            ShowMenu();
        }
    }

    // After each frame: moves the run from one screen to the next.
    void Tick() {
        if (engine::Input::GetKeyDown(engine::KeyCode::F1)) tuning->ToggleShow();
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
            if (phase == Phase::Menu)
                done = true;
            else
                ShowMenu(); // leaves the run: the ball stops with it
            return;
        }
        switch (phase) {
        case Phase::Menu:
            if (engine::Input::GetKeyDown(engine::KeyCode::Return) ||
                engine::Input::GetKeyDown(engine::KeyCode::Space))
                StartSong(current);
            break;
        case Phase::Loading:
            if (!silent && SP::isAudioError()) {
                engine::Log::Warning("The music of " + songs[current].title + " cannot be played");
                ShowMenu();
            } else if (silent || SP::isReadyToPlay()) {
                director->Reset();
                scene->state->Value(GameState::LoadSong);
                scene->state->Value(Game::PreRunState());
                phase = Phase::Playing;
                prompt->SetActive(!bot);
            }
            break;
        case Phase::Playing:
            // A person clicks, or presses Space or Enter, to start; the bot starts by itself.
            if (!bot && ((engine::Input::pointerPressedThisFrame() && !engine::Ui::IsPointerOverUi()) ||
                         engine::Input::GetKeyDown(engine::KeyCode::Space) ||
                         engine::Input::GetKeyDown(engine::KeyCode::Return)))
                director->Tap();
            director->Tick();
            if (const GameState s = scene->state->Value();
                s != GameState::Tutorial && s != GameState::FirstTime_Tutorial)
                prompt->SetActive(false);
            if (director->Finished()) EndRun();
            break;
        }
    }

private:
    enum class Phase { Menu, Loading, Playing };

    // The end state stores the run (best score and stars, the song it opens, its diamonds), once.
    void EndRun() {
        const BuiltInSong& song = songs[static_cast<std::size_t>(current)];
        RunResult result{song.card.id, ValueOf(scene->ball->starCount),
                         ValueOf(AssetRegistry::Get<IntAsset>("run.score")),
                         ValueOf(scene->ball->lastSongDiamondPlayed)};
        engine::Log::Info(fmt::format("{}: score {}, {} stars, {} diamonds", song.title, result.score,
                                      result.stars, result.diamonds));
        if (player != nullptr && catalog != nullptr) result.Store(*player, catalog->Value());
        ShowMenu();
        done = recording(); // a recording is of one run
    }

    void StartSong(int index) {
        current = index;
        menu->SetActive(false);
        if (index < 0 || index >= static_cast<int>(songs.size())) return;
        const BuiltInSong& song = songs[static_cast<std::size_t>(index)];
        if (player != nullptr && catalog != nullptr &&
            SongUnlock::AccessOf(*player, song.card, catalog->Value()) != SongAccess::Playable) {
            engine::Log::Info(SongUnlock::WhyLocked(*player, song.card, catalog->Value()));
            ShowMenu();
            return;
        }
        // The song's own tuning, as the catalog applies it when a song is chosen.
        if (catalog != nullptr) {
            catalog->OverrideConfig(song.card);
            if (catalog->selectedSongCard != nullptr) catalog->selectedSongCard->Value(song.card);
        }
        std::optional<std::string> chart =
            engine::Files::ReadAll(engine::Resources::PathOf(song.chartResource()));
        if (!chart) {
            engine::Log::Error("The chart of " + song.title + " is missing: " + song.chartResource());
            ShowMenu();
            return;
        }
        std::vector<uint8_t> bytes(chart->begin(), chart->end());
        try {
            std::optional<std::string> flying;
            if (!song.card.flyingNotes.empty()) flying = song.card.flyingNotes;
            ChartTimeline::Load(bytes, song.card.BPM, false, flying);
        } catch (const std::exception& e) {
            engine::Log::Error("The chart of " + song.title + " cannot be played: " + e.what());
            ShowMenu();
            return;
        }
        if (!silent)
            SP::OpenAudio(engine::Resources::PathOf(song.musicResource()).string(), 1.0f,
                          ValueOf(AssetRegistry::Get<BoolAsset>("song.preserve.pitch")));
        engine::Log::Info(fmt::format("Playing {} (song {})", song.title, index + 1));
        played = true;
        phase = Phase::Loading;
    }

    void ShowMenu() {
        // Whatever ran stops here: the run's state leaves the play, the music stops.
        if (music) music->Stop();
        if (scene->state->Value() != GameState::Menu) scene->state->Value(GameState::Menu);
        // "Play again" once a song has been played in this session.
        again->gameObject().SetActive(played);
        phase = Phase::Menu;
        prompt->SetActive(false);
        menu->SetActive(true);
    }

    void BuildMenu() {
        menu = engine::GameObject::Create("SongMenu");
        screens::AddScreenCanvas(menu, 10);
        engine::GameObject* shade = engine::GameObject::Create("Shade", menu);
        Rect(shade, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
        shade->AddComponent<engine::Image>()->color = {0.05f, 0.05f, 0.12f, 0.72f};
        Text(menu, "Title", "Orbalo", 110.0f, {0.0f, 700.0f}, {1000.0f, 160.0f});
        const float top = 480.0f, step = 150.0f;
        again = MakeButton(menu, "PlayAgain", "Play again", {0.0f, top}, {1.0f, 0.85f, 0.3f, 1.0f});
        again->onClick.Add(engine::EventKey(this), [this] { StartSong(current); });
        for (std::size_t i = 0; i < songs.size(); ++i) {
            engine::Button* pick =
                MakeButton(menu, "Song" + std::to_string(i + 1), songs[i].title,
                           {0.0f, top - step * static_cast<float>(i + 1)}, {0.92f, 0.94f, 1.0f, 1.0f});
            pick->onClick.Add(engine::EventKey(this), [this, i] { StartSong(static_cast<int>(i)); });
        }
        menu->SetActive(false);
    }

    void BuildPrompt() {
        prompt = engine::GameObject::Create("TapToPlay");
        screens::AddScreenCanvas(prompt, 5);
        Text(prompt, "Hint", "Click to play - drag to steer", 56.0f, {0.0f, -500.0f}, {1000.0f, 100.0f});
        prompt->SetActive(false);
    }

    const DesktopOptions& options;
    DesktopInput& input;
    std::vector<BuiltInSong> songs;
    std::unique_ptr<PlayScene> scene;
    AudioWrapper* music = nullptr;
    RunBot* bot = nullptr;
    engine::GameObject* menu = nullptr;
    engine::GameObject* prompt = nullptr;
    engine::Button* again = nullptr;
    TuningPanel* tuning = nullptr;
    GameJournal journal;
    PlayerDataAsset* player = nullptr;
    ListSongCardAsset* catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
    std::unique_ptr<RunDirector> director;
    bool played = false;
    Phase phase = Phase::Menu;
    int current = 0;
    bool silent = false;
    bool done = false;
};

} // namespace

// ---- built-in songs ------------------------------------------------------------------------

std::vector<BuiltInSong> BuiltInSong::All() {
    std::vector<BuiltInSong> out;
    std::optional<std::string> text = engine::Resources::Text("tables/songlist.tsv");
    auto* catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
    if (!text || catalog == nullptr) {
        engine::Log::Warning("The built-in song list (tables/songlist.tsv) is missing");
        return out;
    }
    catalog->FromCSV(*text);
    for (const SongCardData& card : catalog->Value()) {
        BuiltInSong song;
        song.title = card.title;
        song.assetId = card.assetId;
        song.card = card;
        // Rows of songs that are not shipped (downloads) have no chart beside the game.
        if (song.assetId.empty() || card.BPM <= 0 || !engine::Resources::Exists(song.chartResource()))
            continue;
        out.push_back(std::move(song));
    }
    return out;
}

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
    cli.add_option("--song", options.song, "Window: play this built-in song (1 is the first)")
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
    window.onPause = [](bool paused) {
        engine::Application::SetFocused(!paused);
        engine::Application::SetPaused(paused);
    };
    engine::Ui::Install();

    // A recording runs on a fixed clock of 60 frames a second, however long a frame takes to
    // draw and write; a person plays on the real clock.
    const double recordStep = 1.0 / 60.0;
    if (recording) {
        engine::Time::UseSimulatedClock(recordStep);
        std::error_code ec;
        std::filesystem::create_directories(*options.recordDir, ec);
        if (ec) {
            engine::Log::Error("Cannot make the recording folder " + *options.recordDir + ": " +
                               ec.message());
            return 1;
        }
    } else {
        engine::Time::UseRealClock();
    }
    // What is seen matches what is heard (app/PresentationLead.h): frames on a display of our
    // own show as they are presented; a recording is silent.
    const int refresh = window.refreshRate() > 0 ? window.refreshRate() : 60;
    const int scanOut = display.started() ? 0 : window.refreshRate();
    std::optional<PresentationLead> lead;
    if (!recording) lead.emplace(scanOut);
    engine::Log::Info(fmt::format(
        "Frames drawn {:.1f} ms ahead of the music heard, and the time a frame takes to "
        "draw (display {} Hz, sound buffer {:.1f} ms)",
        lead ? 1000.0 * lead->seconds() : 0.0, scanOut, 1000.0 * engine::AudioDevice::OutputLatency()));

    // The start-up as on every start: the splash, its services (analytics, ads, social,
    // notifications) and the configuration, to the main scene; the ads close on their button.
    GameOptions gameOptions;
    gameOptions.ads.autoClose = recording;
    gameOptions.afterStartUp = options.afterStartUp;
    Game game(gameOptions);
    if (!game.StartUp(60 * 60, false)) return 1;
    // The quality calibration picks the shadows, the 3D resolution and the frame-rate target,
    // which the renderer and this loop apply.
    if (Ruvo_Quality::Api() == nullptr) {
        engine::GameObject* host = engine::GameObject::Create("Ruvo_Quality");
        engine::GameObject::DontDestroyOnLoad(host);
        host->AddComponent<Ruvo_Quality>();
        Ruvo_Quality::AllowInit();
    }

    Session session(options, input, BuiltInSong::All());
    session.Build();
    engine::Engine::Step(); // the scene wakes
    session.Begin();

    StopSignals::Install();
    const std::unique_ptr<FrameLog> frameLog = FrameLog::FromEnvironment();
    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    long frames = 0, pictures = 0;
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
        session.Tick();
        ++frames;
        pictures += picture;
        if (options.screenshot && frames >= options.screenshotAfter) break;
        if (!recording) {
            // Vsync paces the frames where the display has it; elsewhere (a virtual display)
            // frames are paced to the refresh rate, or to the quality's lower frame-rate target;
            // a late frame does not make the next rush.
            const int target = engine::RenderSettings::Current().targetFrameRate;
            const double perSecond = target > 0 ? std::min(target, refresh) : refresh;
            nextFrame +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
            auto now = Clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = now;
        }
    }
    if (recording)
        engine::Log::Info(
            fmt::format("Recorded {} pictures of {} frames into {}", pictures, frames, *options.recordDir));
    engine::Log::Info(fmt::format("Last frame: {} draw calls", gl->drawCalls()));
    if (options.reportPath &&
        !engine::Files::WriteAtomic(*options.reportPath, session.Report().dump(2) + "\n"))
        engine::Log::Error("Cannot write the report to " + *options.reportPath);
    engine::Renderer::Uninstall();
    engine::Input::SetSource(nullptr);
    window.Close();
    return 0;
}
