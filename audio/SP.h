#pragma once
// The game's binding of the native music library (playback with speed control, seeking,
// position, beat detection). All of its state is class-wide: the library plays one file at a
// time, and this class remembers what it last sent so that it never repeats itself. That state
// lives in one struct in SP.cpp and starts afresh at every runtime reset.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class SP {
public:
    // Result of beat detection.
    struct BeatInfo {
        int32_t bpm = 0;     // beats per minute, rounded
        float duration = 0;  // milliseconds
        float firstBeat = 0; // seconds into the song of its first beat
        float exactBpm = 0;  // beats per minute with decimals; 0 when the answer had none
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(BeatInfo, bpm, duration, firstBeat, exactBpm)
    };

    // The library's entry points, one pointer each. The game calls the library only through
    // this table, so a test can put a recording stand-in in its place (UseLibrary).
    struct Library {
        void (*SetLogFunc)(void (*)(const char*));
        void (*VerboseLog)();
        void (*Init2)(int32_t sampleRate, int32_t framesPerBuffer);
        void (*OpenFile)(const char* path);
        int32_t (*IsFileOpenOK)();
        int32_t (*IsOpenFileError)();
        void (*Play)();
        void (*Pause)();
        void (*SetPlayPause)(int32_t play);
        void (*Seek)(float seconds);
        float (*GetPlayingPosition)();
        float (*GetDuration)();
        int32_t (*IsPlaying)();
        void (*SetVolume)(float volume);
        void (*SetPlayingSpeed)(float speed);
        void (*SetPreservePitch)(int32_t preserve);
        const char* (*DetectBeat)(const char* path);
        void (*OnBackground)();
        void (*OnForeground)();
        int32_t (*GetBeatTimes)(float* times, int32_t capacity); // may be null: no beat list
    };
    static Library NativeLibrary();                 // the real entry points of nativecpp
    static void UseLibrary(const Library& library); // until the next runtime reset

    static constexpr const char* DLLName = "nativecpp";
    static constexpr float PP_INTERVAL = 0.1f; // longest age of the cached position, real seconds

    // The output device's sample rate and frames per buffer (44100 and 512 until QueryDevice).
    static int32_t sampleRate();
    static int32_t bufferSize();

    // Once at start: log callback and verbose logging when asked, the device query, Init2.
    static void Init(bool verboseLog);
    // Reads the output device's sample rate and frames per buffer into sampleRate/bufferSize.
    static void QueryDevice();

    // Opens a local file; does nothing for an empty path, the file already open (unless opening
    // it failed), or a path that names no file.
    static void OpenAudio(const std::string& path, std::optional<float> setSpeed = std::nullopt,
                          std::optional<bool> setPreservePitch = std::nullopt);
    static void CloseAudio() {} // a new OpenAudio replaces the file; nothing closes one

    static float duration();
    static float volume();
    static void volume(float value);
    static float playingSpeed();
    static void playingSpeed(float value);
    static bool preservePitch();
    static void preservePitch(bool value);
    // Cached: asks the library at most every PP_INTERVAL of real time.
    static float playingPosition();
    // Clamped to 0..duration; readings within the next PP_INTERVAL return the target.
    static void playingPosition(float seconds);
    // Always asks the library (confirming a seek).
    static float nativePlayingPosition();
    static bool isPlaying();
    static bool isAudioError();
    static bool isReadyToPlay();
    static const std::string& mp3Path();

    static void Play();
    static void Pause();
    static void SetPlayPause(bool play);

    // The pause hook: the app went to the background (true) or came back (false).
    static void OnApplicationPause(bool paused);

    // Blocks while the library detects the tempo; nothing when detection fails.
    static std::optional<BeatInfo> GetBeatInfo(const std::string& path);
    // The beats (seconds) the last successful GetBeatInfo tracked; empty when the library keeps none.
    static std::vector<float> GetBeatTimes();

private:
    static const Library& Lib();
    static void LogLine(const char* line);
};
