#pragma once
// nativecpp: the native music library. Plays one local music file with speed control (1x to
// 4x, pitch kept or following the speed), seeking and a position that tells what is being
// heard, and detects the tempo of a file. Strings are NUL-terminated 8-bit text, booleans are
// 32-bit integers (non-zero is true), times are 32-bit floats in seconds.
//
// Entry points and the thread each runs on:
//   SetLogFunc(fn)          main thread; fn later receives log lines from any library thread
//   VerboseLog()            main thread; also logs the library's routine steps
//   Init2(rate, frames)     main thread, once; opens the audio output (rate and frames per
//                           buffer, 0 picks 44100 Hz / 512 frames) and starts the stream thread
//   OpenFile(path)          main thread; returns at once, decoding runs on a loader thread
//   IsFileOpenOK()          main thread; the last opened file is ready to play
//   IsOpenFileError()       main thread; the last opened file could not be read
//   Play(), Pause()         main thread; start / hold playback, keeping the position
//   SetPlayPause(play)      main thread; non-zero resumes from the kept position, zero pauses
//   Seek(seconds)           main thread; the heard position moves once the device catches up
//   GetPlayingPosition()    main thread; seconds of the file now leaving the speakers
//   GetDuration()           main thread; length in seconds, 0 until the file is ready
//   IsPlaying()             main thread
//   SetVolume(gain)         main thread; 0..1, applies at the next audio block
//   SetPlayingSpeed(speed)  main thread; 1..4 (other values are clamped)
//   SetPreservePitch(keep)  main thread; non-zero keeps the pitch when the speed changes
//   DetectBeat(path)        main thread, blocks until done; returns text owned by the library,
//                           valid until the next call: "error|<reason>" on failure, otherwise
//                           "beat|<sample rate>|<duration ms>|<beats found>|<bpm, integer>|
//                           <exact bpm>|<first beat s>|<confidence 0..1>"
//   GetBeatTimes(out, max)  main thread; copies up to max beat times (seconds) of the last
//                           successful DetectBeat into out and returns how many there are
//   OnBackground(), OnForeground()  main thread; the app lost / regained the foreground
// The audio itself is rendered on the engine's audio callback and prepared on the stream thread.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*NativeLogFunc)(const char* line);

void SetLogFunc(NativeLogFunc func);
void VerboseLog(void);
void Init2(int32_t sampleRate, int32_t framesPerBuffer);
void OpenFile(const char* path);
int32_t IsFileOpenOK(void);
int32_t IsOpenFileError(void);
void Play(void);
void Pause(void);
void SetPlayPause(int32_t play);
void Seek(float seconds);
float GetPlayingPosition(void);
float GetDuration(void);
int32_t IsPlaying(void);
void SetVolume(float volume);
void SetPlayingSpeed(float speed);
void SetPreservePitch(int32_t preserve);
const char* DetectBeat(const char* path);
int32_t GetBeatTimes(float* times, int32_t capacity);
void OnBackground(void);
void OnForeground(void);

#ifdef __cplusplus
}
#endif
