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

// What the class remembers; a runtime reset starts it afresh (the library stays initialised).
struct SPState {
    std::optional<SP::Library> library; // a stand-in in place of the native entry points
    int32_t sampleRate = 44100;
    int32_t bufferSize = 512;
    std::string mp3Path;
    float duration = 0;
    float volume = 1.0f;
    float speed = 1.0f;
    bool preservePitch = false;
    float playingPosition = 0;
    float ppTimeStamp = 0; // real time of the cached playingPosition
};
SPState state;
engine::ResetHook reset([] { state = {}; });

float RealNow() {
    return engine::Time::realtimeSinceStartup();
}

} // namespace

SP::Library SP::NativeLibrary() {
    return Library{::SetLogFunc,         ::VerboseLog,  ::Init2,        ::OpenFile,     ::IsFileOpenOK,
                   ::IsOpenFileError,    ::Play,        ::Pause,        ::SetPlayPause, ::Seek,
                   ::GetPlayingPosition, ::GetDuration, ::IsPlaying,    ::SetVolume,    ::SetPlayingSpeed,
                   ::SetPreservePitch,   ::DetectBeat,  ::OnBackground, ::OnForeground, ::GetBeatTimes};
}

void SP::UseLibrary(const Library& library) {
    state.library = library;
}

const SP::Library& SP::Lib() {
    static const Library native = NativeLibrary();
    return state.library ? *state.library : native;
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
    Lib().Init2(state.sampleRate, state.bufferSize);
}

void SP::QueryDevice() {
    // The desktop's counterpart of the phone's audio service: the rate and buffer size the engine's
    // output device actually runs with. Without a device the defaults stay.
    if (engine::AudioDevice::IsOpen()) {
        state.sampleRate = engine::AudioDevice::SampleRate();
        state.bufferSize = engine::AudioDevice::BufferSize();
    }
}

int32_t SP::sampleRate() {
    return state.sampleRate;
}
int32_t SP::bufferSize() {
    return state.bufferSize;
}
const std::string& SP::mp3Path() {
    return state.mp3Path;
}
float SP::volume() {
    return state.volume;
}
float SP::playingSpeed() {
    return state.speed;
}
bool SP::preservePitch() {
    return state.preservePitch;
}

void SP::OpenAudio(const std::string& path, std::optional<float> setSpeed,
                   std::optional<bool> setPreservePitch) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
    // The file open already is not opened again; one that failed to open is tried again, since
    // the download cache may have replaced a broken copy under the same name.
    if (path == state.mp3Path && !isAudioError()) return;
    state.mp3Path = path;
    state.duration = 0;
    state.playingPosition = 0;
    state.ppTimeStamp = 0;
    if (setSpeed) state.speed = *setSpeed;
    if (setPreservePitch) state.preservePitch = *setPreservePitch;
    Lib().SetPreservePitch(state.preservePitch ? 1 : 0);
    Lib().SetPlayingSpeed(state.speed);
    Lib().OpenFile(state.mp3Path.c_str());
}

float SP::duration() {
    if (state.duration <= 0) state.duration = Lib().GetDuration();
    return state.duration;
}

void SP::volume(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (std::fabs(value - state.volume) < kSendThreshold) return;
    state.volume = value;
    Lib().SetVolume(state.volume);
}

void SP::playingSpeed(float value) {
    value = std::clamp(value, kMinSpeed, kMaxSpeed);
    if (std::fabs(value - state.speed) < kSendThreshold) return;
    state.speed = value;
    Lib().SetPlayingSpeed(state.speed);
}

void SP::preservePitch(bool value) {
    if (value == state.preservePitch) return;
    state.preservePitch = value;
    Lib().SetPreservePitch(state.preservePitch ? 1 : 0);
}

float SP::playingPosition() {
    const float now = RealNow();
    if (now - state.ppTimeStamp < PP_INTERVAL) return state.playingPosition;
    state.ppTimeStamp = now;
    state.playingPosition = Lib().GetPlayingPosition();
    return state.playingPosition;
}

void SP::playingPosition(float seconds) {
    // Upper bound first: an unknown length (0) must still leave a non-negative target.
    seconds = std::max(0.0f, std::min(seconds, duration()));
    state.ppTimeStamp = RealNow();
    state.playingPosition = seconds;
    Lib().Seek(seconds);
}

float SP::nativePlayingPosition() {
    state.ppTimeStamp = RealNow();
    state.playingPosition = Lib().GetPlayingPosition();
    return state.playingPosition;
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
