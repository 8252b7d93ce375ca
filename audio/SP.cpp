#include "audio/SP.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "audio/native/nativecpp.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"

namespace {

// Smallest change of volume or speed worth sending to the library.
constexpr float kSendThreshold = 0.001f;
constexpr float kMinSpeed = 1.0f;
constexpr float kMaxSpeed = 4.0f;

std::optional<SP::Library>& Override() {
    static std::optional<SP::Library> library;
    return library;
}

float RealNow() {
    return engine::Time::realtimeSinceStartup();
}

} // namespace

engine::ResetHook SP::resetHook([] {
    Override().reset();
    sampleRate = 44100;
    bufferSize = 512;
    _mp3Path.clear();
    _duration = 0;
    _volume = 1.0f;
    _speed = 1.0f;
    _preservePitch = false;
    _playingPosition = 0;
    _ppTimeStamp = 0;
});

SP::Library SP::NativeLibrary() {
    return Library{::SetLogFunc,         ::VerboseLog,  ::Init2,        ::OpenFile,     ::IsFileOpenOK,
                   ::IsOpenFileError,    ::Play,        ::Pause,        ::SetPlayPause, ::Seek,
                   ::GetPlayingPosition, ::GetDuration, ::IsPlaying,    ::SetVolume,    ::SetPlayingSpeed,
                   ::SetPreservePitch,   ::DetectBeat,  ::OnBackground, ::OnForeground, ::GetBeatTimes};
}

void SP::UseLibrary(const Library& library) {
    Override() = library;
}

const SP::Library& SP::Lib() {
    static const Library native = NativeLibrary();
    return Override() ? *Override() : native;
}

void SP::LogLine(const char* line) {
    // The library's own lines go to the log unchanged.
    engine::Log::Info(line ? line : "");
}

void SP::Init(bool verboseLog) {
    if (verboseLog) {
        Lib().SetLogFunc(&SP::LogLine);
        Lib().VerboseLog();
    }
    QueryDevice();
    Lib().Init2(sampleRate, bufferSize);
}

void SP::QueryDevice() {
    // The desktop's counterpart of the phone's audio service: the rate and buffer size the engine's
    // output device actually runs with. Without a device the defaults stay.
    if (engine::AudioDevice::IsOpen()) {
        sampleRate = engine::AudioDevice::SampleRate();
        bufferSize = engine::AudioDevice::BufferSize();
    }
}

void SP::OpenAudio(const std::string& path, std::optional<float> setSpeed,
                   std::optional<bool> setPreservePitch) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
    // The file open already is not opened again; one that failed to open is tried again, since
    // the download cache may have replaced a broken copy under the same name.
    if (path == _mp3Path && !isAudioError()) return;
    _mp3Path = path;
    _duration = 0;
    _playingPosition = 0;
    _ppTimeStamp = 0;
    if (setSpeed) _speed = *setSpeed;
    if (setPreservePitch) _preservePitch = *setPreservePitch;
    Lib().SetPreservePitch(_preservePitch ? 1 : 0);
    Lib().SetPlayingSpeed(_speed);
    Lib().OpenFile(_mp3Path.c_str());
}

float SP::duration() {
    if (_duration <= 0) _duration = Lib().GetDuration();
    return _duration;
}

void SP::volume(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (std::fabs(value - _volume) < kSendThreshold) return;
    _volume = value;
    Lib().SetVolume(_volume);
}

void SP::playingSpeed(float value) {
    value = std::clamp(value, kMinSpeed, kMaxSpeed);
    if (std::fabs(value - _speed) < kSendThreshold) return;
    _speed = value;
    Lib().SetPlayingSpeed(_speed);
}

void SP::preservePitch(bool value) {
    if (value == _preservePitch) return;
    _preservePitch = value;
    Lib().SetPreservePitch(_preservePitch ? 1 : 0);
}

float SP::playingPosition() {
    const float now = RealNow();
    if (now - _ppTimeStamp < PP_INTERVAL) return _playingPosition;
    _ppTimeStamp = now;
    _playingPosition = Lib().GetPlayingPosition();
    return _playingPosition;
}

void SP::playingPosition(float seconds) {
    // Upper bound first: an unknown length (0) must still leave a non-negative target.
    seconds = std::max(0.0f, std::min(seconds, duration()));
    _ppTimeStamp = RealNow();
    _playingPosition = seconds;
    Lib().Seek(seconds);
}

float SP::nativePlayingPosition() {
    _ppTimeStamp = RealNow();
    _playingPosition = Lib().GetPlayingPosition();
    return _playingPosition;
}

bool SP::isPlaying() {
    return Lib().IsPlaying() != 0;
}
bool SP::isAudioError() {
    return Lib().IsOpenFileError() != 0;
}
bool SP::isReadyToPlay() {
    return Lib().IsFileOpenOK() != 0;
}

void SP::Play() {
    Lib().Play();
}
void SP::Pause() {
    Lib().Pause();
}
void SP::SetPlayPause(bool play) {
    Lib().SetPlayPause(play ? 1 : 0);
}

void SP::OnApplicationPause(bool paused) {
    if (paused)
        Lib().OnBackground();
    else
        Lib().OnForeground();
}

std::optional<SP::BeatInfo> SP::GetBeatInfo(const std::string& path) {
    const char* answer = Lib().DetectBeat(path.c_str());
    if (!answer) return std::nullopt;
    const std::string text(answer); // the library owns its text: copy it, never free it
    if (text.rfind("error|", 0) == 0) return std::nullopt;

    // Fields by "|", counted from 0: 2 is the length in milliseconds, 4 the tempo; 5 (the exact
    // tempo) and 6 (the first beat in seconds) come from newer libraries and may be missing.
    std::vector<std::string_view> fields;
    for (std::string_view rest(text);;) {
        const auto bar = rest.find('|');
        fields.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    // The whole field as a number, or nothing.
    auto parse = []<class Number>(std::string_view field, Number value) -> std::optional<Number> {
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
        return value;
    };
    auto parseInt = [&](std::string_view field) { return parse(field, int32_t{0}); };
    const auto durationMs = fields.size() > 4 ? parseInt(fields[2]) : std::nullopt;
    const auto bpm = fields.size() > 4 ? parseInt(fields[4]) : std::nullopt;
    if (!durationMs || !bpm) {
        engine::Log::Warning("Beat detection gave an unreadable answer: " + text);
        return std::nullopt;
    }
    auto parseReal = [&](std::string_view field) -> std::optional<float> {
        const auto value = parse(field, 0.f);
        if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
        return value;
    };
    BeatInfo info;
    info.bpm = *bpm;
    info.duration = static_cast<float>(*durationMs);
    const auto exactBpm = fields.size() > 5 ? parseReal(fields[5]) : std::nullopt;
    const auto firstBeat = fields.size() > 6 ? parseReal(fields[6]) : std::nullopt;
    info.exactBpm = exactBpm.value_or(static_cast<float>(*bpm));
    info.firstBeat = firstBeat.value_or(0.f);
    return info;
}

std::vector<float> SP::GetBeatTimes() {
    if (Lib().GetBeatTimes == nullptr) return {};
    const int32_t count = Lib().GetBeatTimes(nullptr, 0);
    std::vector<float> times(static_cast<size_t>(std::max(count, 0)));
    if (!times.empty()) Lib().GetBeatTimes(times.data(), count);
    return times;
}
