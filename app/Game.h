#pragma once
// The game, composed once: the start-up (splash, services, configuration), the main scene, the
// catalog and the player's data, song loading, the run and its end state, back to the menu. The
// window and headless front ends drive this same flow; headless, the bot decides as a player
// would (an open song plays, a Reward song is opened by a rewarded video, a Diamond song is bought
// when the balance allows, a revive is paid with diamonds or a video).
//
//   Game game;
//   if (!game.StartUp()) return 1;
//   if (game.FirstLaunch()) ...               // the first song starts before the menu
//   std::string why;
//   if (game.MakePlayable(index, why) && game.Load(index).ready) RunReport run = game.PlayRun();
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ChartCard.h"
#include "app/RunScreensWiring.h"
#include "assets/GameState.h"
#include "assets/PopupState.h"
#include "gameplay/RunReport.h"
#include "services/DesktopAdsProvider.h"
#include "services/Ruvo_Ads.h"

class GameStateAsset;
class PlayScene;
class ListSongCardAsset;
class PlayerDataAsset;
class PopupStateAsset;
class UI_LoadingSong;
namespace engine {
class GameObject;
}

// How a song's loading ended.
struct SongLoadResult {
    bool ready = false;                  // the pre-play screen was reached
    GameState state = GameState::Menu;   // the game state when loading ended
    PopupState popup = PopupState::None; // DownLoadSongError after a failure
    int frames = 0;                      // frames from the choice to the end of loading
    double workMs = 0;                   // processor time of the main thread inside those frames
    double wallMs = 0;                   // real time inside those frames (with waits for the disk)
};

// What the player saw, in order: the game states entered, the popups shown, and the screen and
// popup components shown (by class name, as the main scene's screen manager showed them).
class GameJournal {
public:
    GameJournal();
    ~GameJournal();
    GameJournal(const GameJournal&) = delete;
    GameJournal& operator=(const GameJournal&) = delete;

    std::vector<std::string> screens, popups;
    std::vector<std::string> views() const;

private:
    void OnState(GameState state);
    void OnPopup(PopupState popup);
    GameStateAsset* state = nullptr;
    PopupStateAsset* popup = nullptr;
};

struct GameOptions {
    // Run at the end of the start-up, once the configuration and the A/B values are applied (a
    // designer's --tuning, which wins over both).
    std::function<void()> afterStartUp;
    bool bot = true;       // the bot taps, steers and decides
    bool autoplay = false; // every platform counts as landed
    uint32_t seed = 1;
    int botMiss = -1; // the bot lets the ball fall once at this chart platform (from 1); -1: never
    bool botDoublesDiamonds = false; // the bot watches the result's video for twice the run's diamonds
    bool botRestarts = false;        // at a run's first revive offer the bot presses Restart instead
    std::function<double(int64_t)> frameTime; // a run's seconds per frame; none: 1/60 s
    DesktopAdsOptions ads = HeadlessAds();
    // Called after every frame of a run, for checks and figures (as HeadlessRunOptions::onFrame).
    std::function<void(const PlayScene& scene, int64_t frame)> onRunFrame;
    // Called while the result screen is up, before the run hands back to the menu: a hand on its
    // buttons (after its replay the song loads again, and the menu is not entered).
    std::function<void()> atResult;

    // The run's chance follows one seed: the bot's hand, the platforms' lanes, the ads stand-in's
    // draws and a fresh player's choice of test groups.
    void SeedChance(uint32_t value);

    // Ads for a run without a player at the screen: they load quickly and close by themselves.
    static DesktopAdsOptions HeadlessAds();
};

// `orbalo --headless`: song counted from 1 (0: none, the start-up alone).
struct HeadlessGameOptions {
    int song = 0;
    bool bot = true;
    bool autoplay = false;
    uint32_t seed = 1;
    int botMiss = -1;
    bool botDoublesDiamonds = false;
    bool botRestarts = false;
    std::function<double(int64_t)> frameTime;
    std::string reportPath;
    std::string importFile;         // a music file of the player's own: imported and played instead of a song
    std::optional<ChartSong> chart; // a chart tried out on its own: played instead of a song
    std::function<void()> afterStartUp; // as GameOptions::afterStartUp
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The splash with its services and the configuration task, to the main scene, then the song
    // loading's services. False (logged) when the main scene did not come within maxFrames.
    bool StartUp(int maxFrames = 60 * 60);
    // The same start-up, a frame at a time for a front end that runs the frames itself: Begin
    // loads the splash; Finish, once the main scene is active, what StartUp does after it.
    void BeginStartUp();
    void FinishStartUp();
    // The song loading's services where the start-up has not made them (the download cache, the
    // ads, the quality calibration, the file browser), the music player and the loading screen,
    // and the player's data restored. Tests and benchmarks of the loading alone start here.
    void PrepareSongLoading();
    // The catalog table built into the game.
    static std::string BuiltInCatalog();
    // Reads a catalog table and the player's own songs behind it.
    void ReadCatalog(std::string_view table);

    // The songs of the catalog.
    int32_t SongCount() const;
    std::string SongTitle(int32_t index) const;
    // The exit code of a song asked for on the command line (counted from 1, 0: none) that the
    // catalog does not hold, after the usage line; 0 when it is fine.
    int RefuseSongOutsideCatalog(int song) const;
    // The first launch rule: on the very first start ("EnterTutorial" 0) the first song is chosen
    // before the menu; true when it was.
    bool FirstLaunch();
    // Opens the song the way the player would (a video for a Reward song, the price for a Diamond
    // song); false with the reason when it stays locked.
    bool MakePlayable(int32_t index, std::string& why);
    // Chooses the song (its tuning applied): the loading screen takes over.
    void Choose(int32_t index);
    // The end state's store of a run played outside PlayRun (the window's), logged: best score
    // and stars, the song it opens, its diamonds (unless a result screen stored it already).
    void StoreRun(const RunReport& run);
    // Chooses the song and runs frames until the pre-play screen or a failure (at most
    // maxFrames). Each frame lasts at least `minFrameMs` of real time, so that network answers
    // arrive in step with the simulated clock.
    SongLoadResult Load(int32_t index, int maxFrames = 60 * 120, double minFrameMs = 1.0);
    // Plays the loaded song to its end state, stores it, and returns to the menu.
    RunReport PlayRun();
    // The bot's answer to a revive offer: diamonds when the balance allows, else a rewarded video
    // (or, when it chooses to, Restart at the run's first offer).
    bool TakeRevive();
    // Imports a music file of the player's own through the import card, as a player would (the
    // bot pays for a later import with a rewarded video); the song is then chosen and loading.
    // False with the reason when it was not imported.
    bool ImportSong(const std::string& file, std::string& why);
    // A chart tried out on its own: its card joins the end of the catalog. Its index; -1, with the
    // reason, when a file cannot be read.
    int32_t AddChartSong(const ChartSong& chart, std::string& why);
    // The player's data as stored: the balance and, per song, best score, stars and unlock.
    nlohmann::json PlayerSummary() const;

    ListSongCardAsset* catalog = nullptr;
    PlayerDataAsset* player = nullptr;
    UI_LoadingSong* loading = nullptr;
    GameJournal journal;
    // What the result screen showed of the last run (the report's result); none when it did not show.
    std::optional<ShownResult> lastResult;

    // The first launch rule: true once, on the very first start ("EnterTutorial" 0), when the
    // first song is played before the menu.
    static bool FirstLaunchRule();
    // The pre-run state a loaded song enters: FirstTime_Tutorial on the very first run
    // ("firsttime_tutorial" 0), then Tutorial.
    static GameState PreRunState();

    // The headless front end: the whole game on the simulated clock. The process exit code.
    static int Headless(const HeadlessGameOptions& options);

private:
    // The steps of Headless: a song played for the report (1 when it could not be), then the
    // report printed and written (the exit code).
    int PlayForReport(int32_t index, RunReport& report);
    int WriteReport(const RunReport& report, const std::string& reportPath) const;
    bool WatchRewardedVideo(const std::string& placement);
    void OnRewarded(Ruvo_Ads::Event event);
    void OnLoadingState(GameState state);
    // The catalog's choice of a song, with the music player's source for it.
    void PlaySong(int32_t index);
    GameOptions options;
    GameStateAsset* state = nullptr;
    bool rewarded = false;
    bool restartedThisRun = false;                  // the bot's Restart on the offer comes once per run
    engine::GameObject* services = nullptr;         // the loading's own services, when no start-up made them
    engine::GameObject* music = nullptr;            // the music player the loading fills
    engine::GameObject* ownLoadingScreen = nullptr; // without the main scene
};
