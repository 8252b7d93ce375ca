// The C entry points of the music library; each hands over to NativePlayer or BeatDetector.
#include "audio/native/nativecpp.h"

#include <string>
#include <vector>

#include "audio/native/BeatDetector.h"
#include "audio/native/NativeLog.h"
#include "audio/native/NativePlayer.h"

extern "C" {

void SetLogFunc(NativeLogFunc func) {
    NativeLog::SetFunc(func);
}

void VerboseLog(void) {
    NativeLog::SetVerbose(true);
    NativeLog::Info("nativecpp: verbose logging on");
}

// Each argument falls back on its own, and negative values count as unanswered too: Init2(48000,
// 0) starts the player with 48000 and 512.
void Init2(int32_t sampleRate, int32_t framesPerBuffer) {
    // A rate or buffer size of 0 (an unanswered device query) falls back to the usual defaults.
    NativePlayer::Instance().Init(sampleRate > 0 ? sampleRate : 44100,
                                  framesPerBuffer > 0 ? framesPerBuffer : 512);
}

// A null path goes on as an empty string, so the player is never handed a null pointer.
void OpenFile(const char* path) {
    NativePlayer::Instance().Open(path ? path : "");
}
int32_t IsFileOpenOK(void) {
    return NativePlayer::Instance().OpenOk() ? 1 : 0;
}
int32_t IsOpenFileError(void) {
    return NativePlayer::Instance().OpenError() ? 1 : 0;
}
void Play(void) {
    NativePlayer::Instance().Play();
}
void Pause(void) {
    NativePlayer::Instance().Pause();
}

void SetPlayPause(int32_t play) {
    if (play)
        NativePlayer::Instance().Play();
    else
        NativePlayer::Instance().Pause();
}

void Seek(float seconds) {
    NativePlayer::Instance().Seek(seconds);
}
// The player's double is narrowed to float for the C interface; around 300 seconds neighbouring
// floats lie about 0.00003 s apart.
float GetPlayingPosition(void) {
    return static_cast<float>(NativePlayer::Instance().Position());
}
float GetDuration(void) {
    return static_cast<float>(NativePlayer::Instance().Duration());
}
int32_t IsPlaying(void) {
    return NativePlayer::Instance().Playing() ? 1 : 0;
}
void SetVolume(float volume) {
    NativePlayer::Instance().SetVolume(volume);
}
void SetPlayingSpeed(float speed) {
    NativePlayer::Instance().SetSpeed(speed);
}
void SetPreservePitch(int32_t preserve) {
    NativePlayer::Instance().SetPreservePitch(preserve != 0);
}

// The static string keeps the text alive after the return. The next call overwrites it, so callers
// copy what they need first, and two threads must not call this at once.
const char* DetectBeat(const char* path) {
    static std::string answer;
    answer = BeatDetector::Detect(path ? path : "");
    return answer.c_str();
}

// Returns the full number of beats, not the number copied: with 500 beats and a capacity of 200,
// it writes 200 and returns 500. A null array or a capacity of 0 or less writes nothing, so a
// first call can ask for the size.
int32_t GetBeatTimes(float* times, int32_t capacity) {
    const std::vector<double>& beats = BeatDetector::LastBeats();
    for (int32_t i = 0; times && i < capacity && i < static_cast<int32_t>(beats.size()); ++i)
        times[i] = static_cast<float>(beats[i]);
    return static_cast<int32_t>(beats.size());
}

void OnBackground(void) {
    NativePlayer::Instance().OnBackground();
}
void OnForeground(void) {
    NativePlayer::Instance().OnForeground();
}

} // extern "C"
