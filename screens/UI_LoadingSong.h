#pragma once
// The song-loading screen: turns the chosen catalog entry into a playable level. While it is
// shown (game state LoadSong) one task fetches the music through the music player, the content
// file through the download cache, hands the content to the level timeline, lets the quality
// calibration run at least a second on its first use, gives an interstitial a few seconds to
// become ready, and moves the game to the pre-play tutorial. A failure shows the download-error
// popup and ends the task. The progress bar: music 0 to 0.5, content 0.5 to 0.7, the ad wait 0.7
// to 1.
#include <functional>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/Component.h"
#include "engine/Task.h"

class AudioClipAsset;
class Ruvo_FileUtils;
struct SongCardData;
class BoolAsset;
class FloatAsset;
class GameStateAsset;
class IntAsset;
class ListNoteDataAsset;
class PopupStateAsset;
class SongCardAsset;
namespace engine {
class Label;
class RectTransform;
class VisualState;
} // namespace engine

class UI_LoadingSong : public engine::Component {
public:
    static constexpr float LOAD_SONG_PERCENT = 0.5f;
    static constexpr float LOAD_MIDI_PERCENT = 0.2f;
    static constexpr float LOAD_ADS_PERCENT = 0.3f;
    GameStateAsset* state = nullptr;
    PopupStateAsset* popupState = nullptr;
    // Re-picks the theme before a load (the catalogue's theme list unless the scene set one).
    std::function<void()> listThemes;
    IntAsset* currentQualityIndex = nullptr;
    engine::Label* songName = nullptr;
    engine::Label* txtNotify = nullptr;
    SongCardAsset* selectedSongCard = nullptr;
    BoolAsset* wasRestart = nullptr;
    ListNoteDataAsset* listNotes = nullptr;
    AudioClipAsset* lastAudioClip = nullptr;
    engine::RectTransform* fillArea = nullptr;
    engine::VisualState* settingVS = nullptr;
    IntAsset* LocalSong_BeginNoteMoving = nullptr;
    FloatAsset* LocalSong_Probability_NoteFixed = nullptr;
    FloatAsset* LocalSong_Probability_NoteMoving = nullptr;
    FloatAsset* LocalSong_Probability_NoteRandom = nullptr;
    FloatAsset* wait4Ads = nullptr;
    FloatAsset* timeoutLoadingSong = nullptr;

    // Fills every reference the scene left empty from the asset catalogue.
    void WireFromCatalogue();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnMainMenu_click();
    void OnSettingClick(int32_t index);
    void NotifyError();
    void UpdateProgress(float x);
    // The progress shown (the bar's right anchor), also without a bar.
    float progress() const { return shownProgress; }
    // Whether the loading task still runs.
    bool busy() const;

private:
    void OnQualityIndex(int32_t index);
    engine::Task Loading();
    engine::Task WaitAds(float from, float to);
    // The steps of Loading after its first frames.
    engine::Task LoadMusic(SongCardData song, float timeout, bool& loaded);
    engine::Task LoadContent(SongCardData song, float timeout, bool& loaded);
    struct ContentLoad;
    void RequestCatalogContent(Ruvo_FileUtils& files, const SongCardData& song,
                               std::shared_ptr<ContentLoad> content, float timeout);
    void RequestLocalContent(Ruvo_FileUtils& files, const SongCardData& song,
                             std::shared_ptr<ContentLoad> content, float timeout);
    engine::Task CalibrateAndWaitForAds();

    glm::vec2 anchor{1.0f, 1.0f};
    float shownProgress = 0;
    engine::TaskHandle task;
};
