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
#include <vector>

#include "app/CatalogRun.h"
#include "app/RunScreensWiring.h"
#include "assets/GameState.h"
#include "assets/PopupState.h"
#include "gameplay/RunReport.h"
#include "services/Ruvo_Ads.h"

class GameStateAsset;
class PopupStateAsset;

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
    std::function<double(int64_t)> frameTime; // a run's seconds per frame; none: 1/60 s
    DesktopAdsOptions ads = CatalogWorld::HeadlessAds();
};

// `orbalo --headless`: song counted from 1 (0: none, the start-up alone).
struct HeadlessGameOptions {
    int song = 0;
    bool bot = true;
    bool autoplay = false;
    uint32_t seed = 1;
    int botMiss = -1;
    std::function<double(int64_t)> frameTime;
    std::string reportPath;
    std::string importFile; // a music file of the player's own: imported and played instead of a song
    std::function<void()> afterStartUp; // as GameOptions::afterStartUp
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The splash with its services and the configuration task, to the main scene, then (unless
    // the front end loads its songs itself) the song loading's services. False (logged) when the
    // main scene did not come within maxFrames.
    bool StartUp(int maxFrames = 60 * 60, bool songLoading = true);
    // The songs of the catalog.
    int32_t SongCount() const;
    std::string SongTitle(int32_t index) const;
    // The first launch rule: on the very first start ("EnterTutorial" 0) the first song is chosen
    // before the menu; true when it was.
    bool FirstLaunch();
    // Opens the song the way the player would (a video for a Reward song, the price for a Diamond
    // song); false with the reason when it stays locked.
    bool MakePlayable(int32_t index, std::string& why);
    // Chooses the song (its tuning applied): the loading screen takes over.
    void Choose(int32_t index);
    // The end state's store of a run played outside PlayRun (the window's), logged.
    void StoreRun(const RunReport& run);
    // Chooses the song and runs the loading screen to the pre-run screen.
    SongLoadResult Load(int32_t index);
    // Plays the loaded song to its end state, stores it, and returns to the menu.
    RunReport PlayRun();
    // The bot's answer to a revive offer: diamonds when the balance allows, else a rewarded video.
    bool TakeRevive();
    // Imports a music file of the player's own through the import card, as a player would (the
    // bot pays for a later import with a rewarded video); the song is then chosen and loading.
    // False with the reason when it was not imported.
    bool ImportSong(const std::string& file, std::string& why);
    // The player's data as stored: the balance and, per song, best score, stars and unlock.
    nlohmann::json PlayerSummary() const;

    CatalogWorld& world() { return *catalogWorld; }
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
    bool WatchRewardedVideo(const std::string& placement);
    void OnRewarded(Ruvo_Ads::Event event);
    GameOptions options;
    std::unique_ptr<CatalogWorld> catalogWorld;
    GameStateAsset* state = nullptr;
    bool rewarded = false;
};
