#pragma once
// A catalog song from choice to result, without a window: the built-in catalog table is read,
// the song is chosen, the loading screen fetches its music and content (from the network or the
// download cache), waits for the ad and the calibration, and reaches the pre-play screen; then
// the run is played by the bot (or auto-play) and the result goes into the player data, which is
// saved. Used by `orbalo --headless --song N`, the whole-game tests and the loading benchmark.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "assets/GameState.h"
#include "assets/PopupState.h"
#include "gameplay/RunReport.h"
#include "services/DesktopAdsProvider.h"

class DesktopAdsProvider;
class ListSongCardAsset;
class PlayerDataAsset;
class UI_LoadingSong;
namespace engine {
class GameObject;
}

struct SongLoadResult {
    bool ready = false;                  // the pre-play screen was reached
    GameState state = GameState::Menu;   // the game state when loading ended
    PopupState popup = PopupState::None; // DownLoadSongError after a failure
    int frames = 0;                      // frames from the choice to the end of loading
    double workMs = 0;                   // processor time of the main thread inside those frames
    double wallMs = 0;                   // real time inside those frames (with waits for the disk)
};

class CatalogWorld {
public:
    // Builds the start-up objects (download cache, music player, ads, quality) and the loading
    // screen, and restores the player data. The asset registry must be loaded.
    explicit CatalogWorld(DesktopAdsOptions ads = HeadlessAds());
    ~CatalogWorld();
    CatalogWorld(const CatalogWorld&) = delete;
    CatalogWorld& operator=(const CatalogWorld&) = delete;

    // Ads for a run without a player at the screen: they load quickly and close by themselves.
    static DesktopAdsOptions HeadlessAds();
    // The catalog table built into the game.
    static std::string BuiltInCatalog();
    // Reads a catalog table and the player's own songs behind it.
    void ReadCatalog(std::string_view table);
    // Chooses catalog song `index` and runs frames until the pre-play screen or a failure (at
    // most maxFrames). Each frame lasts at least `minFrameMs` of real time, so that network
    // answers arrive in step with the simulated clock.
    SongLoadResult Load(int32_t index, int maxFrames = 60 * 120, double minFrameMs = 1.0);
    // Plays the loaded song to its end (each revive offer answered by takeRevive; none: taken)
    // and stores the run in the player data.
    RunReport Play(bool bot, bool autoplay, uint32_t seed = 1, std::function<bool()> takeRevive = {},
                   std::function<double(int64_t)> frameTime = {});

    // The end state's store of a run: best score and stars, the song it opens, its diamonds.
    void Store(const RunReport& run);

    ListSongCardAsset* catalog = nullptr;
    PlayerDataAsset* player = nullptr;
    // The bot lets the ball fall once at this chart platform (from 1); -1: never.
    int missAtPlatform = -1;
    UI_LoadingSong* loading = nullptr;
    DesktopAdsProvider* ads = nullptr;

private:
    void OnState(GameState state);
    engine::GameObject* startup = nullptr;
    engine::GameObject* music = nullptr;
    engine::GameObject* screen = nullptr;
};
