#pragma once
// The menu's music: the last song played (or the chosen song, or the first of the catalog) runs
// on the menu on a source of its own, fades out when a song loads and in again back on the
// menu; a tap on a song card can play a preview of that song instead. Silent until the first
// song has been started once. The volume is the menu volume, so the sound switch mutes it; the
// effects follow the same switch.
//
//   auto* music = root->AddComponent<BackgroundMusic>();   // wired from the asset catalogue
//   music->PreviewAudio(3, onPlaying, onError);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "assets/GameState.h"
#include "engine/Component.h"

class AudioClipAsset;
class FloatAsset;
class GameStateAsset;
class IntAsset;
class ListSongCardAsset;
class SongCardAsset;
struct SongCardData;
namespace engine {
class AudioSource;
}

class BackgroundMusic : public engine::Component {
public:
    static constexpr const char* SettingAudioTracking = "SettingAudioTracking";
    static constexpr float FadeSeconds = 1.0f;

    GameStateAsset* gameState = nullptr;
    SongCardAsset* lastSong = nullptr;
    ListSongCardAsset* listSong = nullptr;
    AudioClipAsset* lastSongPlayed = nullptr;
    FloatAsset* gameVolume = nullptr;
    IntAsset* songPreviewId = nullptr;
    // Audio file name of the song loaded into the source.
    std::string lastSongName;

    engine::AudioSource* source() const { return audio.get(); }

    void WireFromCatalogue();
    void PlayMusic();
    void checksong();
    void ReloadMusic(const SongCardData& song);
    // Plays the catalog song's preview; `OnError` when it cannot (no file of it on this machine).
    void PreviewAudio(int32_t index, std::function<void()> OnSuccess, std::function<void()> OnError);
    void StopPreview();
    void ChangeVolume(float volume);
    void OnStateChange(GameState state);

    BackgroundMusic();
    ~BackgroundMusic() override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool TutorialHasRun() const;
    bool LoadFile(const std::string& fileName);
    void FadeTo(float volume, float seconds, std::function<void()> then = {});
    void ApplyEffectsVolume();

    std::unique_ptr<engine::AudioSource> audio;
    float fadeFrom = 0, fadeTo = 0, fadeSeconds = 0, fadeElapsed = 0;
    bool fading = false;
    std::function<void()> afterFade;
};
