#pragma once
// Turns what happens in the game into analytics reports: follows the game state, describes the
// selected song in every song event, forwards the ads manager's events as ad reports, and
// measures the session time. Sends only through the analytics service.
#include <string>
#include <vector>

#include "assets/GameState.h"
#include "engine/Component.h"
#include "services/Ruvo_Ads.h"

class FloatAsset;
class GameStateAsset;
class IntAsset;
class SongCardAsset;
class StringAsset;
struct SongCardData;

enum class VideoAdsType : int32_t {
    Getdiamond = 0,
    UnlockItem = 1,
    Countinue = 2,
    X2diamond = 3,
    Unlocksong = 4
};
ORBALO_ENUM_NAMES(VideoAdsType, Getdiamond, UnlockItem, Countinue, X2diamond, Unlocksong)

class Analytics : public engine::Component {
public:
    GameStateAsset* state = nullptr;
    SongCardAsset* selectedSongCard = nullptr;
    IntAsset* selectedSongIndex = nullptr;
    IntAsset* localSongCount = nullptr;
    StringAsset* lastSongItemSource = nullptr;
    IntAsset* lastSongReviveCount = nullptr;
    FloatAsset* lastSongTimeAppear = nullptr;
    IntAsset* lastSongCurrency = nullptr;
    IntAsset* lastSongScore = nullptr;
    IntAsset* lastSongNoteIndex = nullptr;
    IntAsset* lastSongStar = nullptr;
    IntAsset* endNoteIndex = nullptr;
    IntAsset* roundCount = nullptr;
    float sestionTime = 0;
    float cacheTime = 0;
    float timeStart = 0;
    float LastTimeLoading = 0;

    static Analytics* Api();
    static void SetAdsValue(std::string songId, std::string songName, std::string index, std::string screen,
                            VideoAdsType type);

    void LogSongClick(const std::string& source);
    void LogSongSuggetClick(const SongCardData& song, int index);
    void LogSongSuggetShow(const SongCardData& song, int index);
    void LogImpression(const SongCardData& song, int index);
    void LogSongEnd();
    void LogEndlessStart(int round, int note);
    void LogEndlessEnd(int round, int note);
    // The song parameters of every song event.
    std::vector<std::optional<std::string>> SongSet(const SongCardData& song, int index) const;
    // Catalogue names of the assets above (the shipped scene's wiring).
    void WireFromCatalogue();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnChangeState(GameState value);
    void OnFullAds(Ruvo_Ads::Event event);
    void OnRewardAds(Ruvo_Ads::Event event);
    std::vector<std::optional<std::string>> SelectedSet() const;
    std::vector<std::optional<std::string>> VideoParams() const;
    void ClockPause();
    void ClockResume();
    bool clockRunning = true;
    float runStart = 0;
};
