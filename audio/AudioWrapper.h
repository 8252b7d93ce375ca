#pragma once
// The music player: plays the current song's music and reports its time to gameplay. One set of
// operations over three back ends: the MIDI synthesizer service (when the music-impact option is
// 4), the native music library through SP (when the native switch is on), else an engine audio
// source with a clip. Gameplay never talks to a back end directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"

class IntAsset;
class BoolAsset;
namespace engine {
class AudioSource;
}

class AudioWrapper : public engine::Component {
public:
    // Sub-folder of the persistent data folder that holds downloaded music (the download cache's).
    static constexpr const char* SONG_PATH = "files";
    // musicImpactOption's value that sends playback to the MIDI synthesizer.
    static constexpr int32_t MIDI_OPTION = 4;

    static AudioWrapper* Instance();

    AudioWrapper();
    ~AudioWrapper() override;

    // Catalogue names of the two shared assets, taken when the scene wires none.
    static constexpr const char* MUSIC_IMPACT_ASSET = "music.impact.option";
    static constexpr const char* NATIVE_AUDIO_ASSET = "audio.use.native";

    // Wired by the scene before the component wakes.
    IntAsset* musicImpactOption = nullptr;
    engine::AudioSource* mp3Source = nullptr; // the engine back end; made at Awake when none is given
    bool verboseLog = false;                  // asks the native library for verbose logging
    BoolAsset* _useNativeAudio = nullptr;

    engine::AudioSource* source() const { return mp3Source; }
    bool useNativeAudio() const;

    void Awake() override;
    void OnDestroy() override;
    // The app went to the background or came back: the native library pauses and resumes its
    // song by itself (the other back ends play through the engine's device).
    void OnApplicationPause(bool paused) override;

    bool IsPlaying();
    void Play();
    void Stop();
    void Pause();
    void UnPause();

    // Seconds from the start of the music file. On the native back end the getter is the cached
    // position (refreshed at most every 0.1 s of real time); nativeTime always asks.
    float time();
    void time(float seconds);
    float nativeTime();
    float volume();
    void volume(float value);
    // Speed and pitch mode follow the native switch, whatever the music-impact option says; the
    // MIDI player takes the speed too when it plays.
    float speed();
    void speed(float value);
    bool preservePitch();
    void preservePitch(bool value);
    // Native back end: moves the position while paused, so that the next resume starts there.
    void CacheSeek(float seconds);

    // Loading a song's music file (defined with the download cache, AudioWrapperLoading.cpp).
    // Fetches audioName through the download cache (copying it into SONG_PATH) and opens it on the
    // active back end; OnUpdate gets the download progress 0..1, timeOut is in real seconds.
    void LoadAudio(const std::string& audioName, const std::string& url, std::function<void()> onError,
                   std::function<void()> onComplete, int32_t version, std::function<void(float)> OnUpdate,
                   float timeOut);
    // Opens a file already on disk on the active back end.
    engine::Task loadMusic(std::string audioName, std::string localPath, std::function<void()> onError,
                           std::function<void()> onComplete);
    // Fetches url (which may name the content host by placeholder), writes it to localPath,
    // stores saveVerison in the preferences under audioName, then oncomplete(true). A failed
    // transfer, a body over "delivery.maxFileBytes" or one not known to be whole leaves the stored
    // music and its version alone: oncomplete(false).
    engine::Task DownloadMusic(std::string audioName, std::string url, int32_t saveVerison,
                               std::string localPath, std::function<void(bool)> oncomplete);
    // Writes bytes to localPath, creating its folder when missing.
    static void SaveLocal(const std::vector<uint8_t>& bytes, const std::string& localPath);

private:
    enum class Backend { Midi, Native, Engine };
    Backend Active() const;
    bool MidiChosen() const;

    std::unique_ptr<engine::AudioSource> ownSource;
};
