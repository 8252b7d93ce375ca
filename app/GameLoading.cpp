// The game's song loading and its run (a part of Game). Sections:
//   services    what the loading needs, from the start-up or of its own; the catalog
//   loading     a song from its choice to the pre-run screen
//   the run     the loaded song played to its end state and stored
#include <chrono>
#include <ctime>
#include <thread>

#include "abtest/ABRandom.h"
#include "app/Game.h"
#include "app/HeadlessRun.h"
#include "app/MainScene.h"
#include "app/RunScreensWiring.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "audio/AudioWrapper.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "catalog/RunResult.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/audio/AudioDevice.h"
#include "gameplay/ListNoteDataAsset.h"
#include "localsongs/Ruvo_FileBrowser.h"
#include "screens/MainScreens.h"
#include "screens/UI_LoadingSong.h"
#include "visuals/Ruvo_Quality.h"

namespace {
template <class K> K* Named(const char* name) {
    return AssetRegistry::Get<K>(name);
}

// Processor time of the calling thread, in milliseconds.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

engine::GameObject* MakeMusicPlayer() {
    engine::GameObject* music = engine::GameObject::Create("Music");
    music->AddComponent<AudioWrapper>();
    return music;
}
} // namespace

// ---- services ------------------------------------------------------------------------------

DesktopAdsOptions GameOptions::HeadlessAds() {
    DesktopAdsOptions options;
    options.loadDelay = 0.5;
    options.videoDelay = 0.5;
    options.showSeconds = 1.0;
    options.autoClose = true;
    return options;
}

void GameOptions::SeedChance(uint32_t value) {
    seed = value;
    ads.seed = value;
    ABRandom::Seed(value);
}

std::string Game::BuiltInCatalog() {
    return engine::Files::ReadAll(engine::Paths::ResourceDir() / "tables" / "songlist.tsv").value_or("");
}

void Game::PrepareSongLoading() {
    catalog = Named<ListSongCardAsset>("song.catalog");
    // The chosen song's speed-up table goes to the run.
    if (catalog != nullptr)
        catalog->onSpeedUps = [](std::string_view speedUps) {
            ListNoteDataAsset::listIncreasePercent =
                ListSongCardAsset::ParseSpeedUps<IncreaseSpeedData>(speedUps);
        };
    player = Named<PlayerDataAsset>("player.data");
    if (player != nullptr) player->Restore();

    // After the start-up its services are found alive and kept; alone (tests, benchmarks) the
    // loading brings its own.
    services = engine::GameObject::Create("Startup");
    if (Ruvo_FileUtils::Instance() == nullptr) services->AddComponent<Ruvo_FileUtils>();
    if (Ruvo_Ads::Api() == nullptr) {
        Ruvo_Ads* ads = services->AddComponent<Ruvo_Ads>(
            [chosen = options.ads] { return std::make_unique<DesktopAdsProvider>(chosen); });
        ads->gameState = state;
    }
    if (Ruvo_Quality::Api() == nullptr) services->AddComponent<Ruvo_Quality>();
    if (Ruvo_FileBrowser::Instance() == nullptr)
        services->AddComponent<Ruvo_FileBrowser>()->WireFromCatalogue();
    Ruvo_Ads::AllowInit();
    Ruvo_Quality::AllowInit();
    Ruvo_FileBrowser::AllowInit();
    music = MakeMusicPlayer();

    // The main scene's loading screen, which its screen manager shows while a song loads; alone,
    // a loading screen of its own shown the same way.
    if (const MainScreens* main = MainScene::Screens(); main != nullptr && main->loading != nullptr) {
        loading = main->loading;
        loading->WireFromCatalogue(); // it wakes when first shown
        return;
    }
    ownLoadingScreen = engine::GameObject::Create("UI_LoadingSong");
    ownLoadingScreen->SetActive(false);
    loading = ownLoadingScreen->AddComponent<UI_LoadingSong>();
    loading->WireFromCatalogue();
    if (loading->state != nullptr) loading->state->AddListener(this, &Game::OnLoadingState);
}

void Game::OnLoadingState(GameState s) {
    if (ownLoadingScreen != nullptr) ownLoadingScreen->SetActive(s == GameState::LoadSong);
}

void Game::ReadCatalog(std::string_view table) {
    if (catalog == nullptr) return;
    catalog->FromCSV(table);
    if (catalog->localSongList != nullptr) {
        auto local =
            engine::Files::ReadAll(Ruvo_FileUtils::getLocalPath(catalog->localSongList->CacheName()));
        if (local) catalog->UpdateLocalSongList(*local);
    }
}

// ---- loading -------------------------------------------------------------------------------

SongLoadResult Game::Load(int32_t index, int maxFrames, double minFrameMs) {
    SongLoadResult result;
    if (catalog == nullptr || loading == nullptr || loading->state == nullptr) return result;
    engine::Log::Info(fmt::format("Loading {} (song {})", SongTitle(index), index + 1));
    using Clock = std::chrono::steady_clock;
    auto* popup = loading->popupState;
    if (popup != nullptr) popup->Value(PopupState::None);
    auto done = [&] {
        const GameState s = loading->state->Value();
        return s == GameState::Tutorial || s == GameState::FirstTime_Tutorial ||
               (popup != nullptr && popup->Value() == PopupState::DownLoadSongError);
    };
    const Clock::time_point choice = Clock::now();
    const double choiceCpu = ThreadCpuMs();
    PlaySong(index);
    result.wallMs += std::chrono::duration<double, std::milli>(Clock::now() - choice).count();
    result.workMs += ThreadCpuMs() - choiceCpu;
    if (loading->state->Value() != GameState::LoadSong) return result;
    // Until the screen's task has ended: after a failure it still reports it in a later frame.
    while ((!done() || loading->busy()) && result.frames < maxFrames) {
        const Clock::time_point begin = Clock::now();
        const double beginCpu = ThreadCpuMs();
        engine::Engine::Step();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        result.wallMs += ms;
        result.workMs += ThreadCpuMs() - beginCpu;
        ++result.frames;
        if (ms < minFrameMs)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(minFrameMs - ms));
    }
    result.state = loading->state->Value();
    result.popup = popup != nullptr ? popup->Value() : PopupState::None;
    result.ready = result.state == GameState::Tutorial || result.state == GameState::FirstTime_Tutorial;
    if (result.ready)
        engine::Log::Info(
            fmt::format("{} ready after {} frames of loading", SongTitle(index), result.frames));
    return result;
}

// ---- the run -------------------------------------------------------------------------------

RunReport Game::PlayRun() {
    RunReport report;
    const SongCardData song = ValueOf(Named<SongCardAsset>("song.selected"));
    auto* timeline = Named<ListNoteDataAsset>("level.notes");
    if (timeline == nullptr) return report;
    HeadlessRunOptions run;
    if (song.IsLocalSong()) {
        // An own song plays from its stored beats, as the song loader read them.
        const std::optional<Ruvo_FileUtils::Bytes> stored =
            Ruvo_FileUtils::LoadLocal(Ruvo_FileUtils::getLocalPath(song.BinFilePath()));
        run.localSong = Ruvo_FileUtils::ByteArrayToObject<LocalSongData>(stored ? &*stored : nullptr);
        if (!run.localSong || !run.localSong->BeatInfo()) return report;
    } else if (timeline->bytes.empty()) {
        return report;
    }
    run.chart = timeline->bytes;
    run.bpm = song.BPM;
    const std::string musicPath = Ruvo_FileUtils::getLocalPath(song.AudioFilePath());
    // Auto-play runs on frame time alone, so that the same run gives the same report.
    if (options.autoplay)
        run.silent = true;
    else if (engine::Files::ReadAll(musicPath))
        run.music = musicPath;
    run.endless = ValueOf(Named<BoolAsset>("level.endless.enabled"));
    run.bot = options.bot || options.autoplay;
    run.autoplay = options.autoplay;
    run.seed = options.seed;
    run.missAtPlatform = options.botMiss;
    run.takeRevive = [this] { return TakeRevive(); };
    restartedThisRun = false;
    run.frameTime = options.frameTime;
    run.onFrame = options.onRunFrame;
    // The run brings its own music player; the loading one steps aside.
    if (music != nullptr) {
        engine::GameObject::Destroy(music);
        music = nullptr;
        engine::Engine::Step();
    }
    // The run drives the sound device by hand, in step with its clock.
    if (engine::AudioDevice::IsOpen()) engine::AudioDevice::Close();
    report = HeadlessRun::Play(run);
    // The next song loads with a music player of its own again.
    music = MakeMusicPlayer();
    StoreRun(report);
    if (options.bot && options.botDoublesDiamonds) RunScreensWiring::DoubleDiamonds();
    lastResult = RunScreensWiring::ResultOnScreen();
    if (options.atResult) options.atResult();
    // The result hands back to the menu, unless its replay is loading the song again.
    const bool replaying =
        state != nullptr && (state->Value() == GameState::LoadSong || state->Value() == GameState::Tutorial ||
                             state->Value() == GameState::FirstTime_Tutorial);
    if (state != nullptr && !replaying) state->Value(GameState::Menu);
    return report;
}

void Game::StoreRun(const RunReport& run) {
    engine::Log::Info(fmt::format("Result: score {}, {} stars, {} diamonds{}", run.score, run.stars,
                                  run.diamonds, run.completed ? "" : " (not finished)"));
    const SongCardData song = ValueOf(Named<SongCardAsset>("song.selected"));
    // A result screen on show has stored the run already, as it appeared.
    if (player == nullptr || catalog == nullptr || RunScreensWiring::ResultOnScreen()) return;
    RunResult result{song.id, run.stars, run.score, run.diamonds};
    if (const int32_t unlocked = result.Store(*player, catalog->Value()); unlocked >= 0)
        for (const SongCardData& other : catalog->Value())
            if (other.id == unlocked) engine::Log::Info(other.title + " is unlocked");
}
