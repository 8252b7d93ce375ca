/*
 * Connects the mixer to an SDL output device, or to a manual one that the caller pulls blocks
 * from. With an SDL device, the audio callback has the mixer fill each block and then publishes a
 * clock: the block's first frame and the time the callback began. The main side reads that pair to
 * estimate which frame is being heard between callbacks. One shared state holds the mode and
 * format; opening in either mode closes the previous device first. Volume, generators and the
 * delivered frame count are passed on to the mixer, while the spectrum is computed here from its
 * recent output.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <kissfft/kiss_fftr.h>
#include <mutex>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

// Device is driven by SDL's callback, Manual by calls to Render; Closed has neither.
enum class Mode { Closed, Manual, Device };

// The plain fields are changed only while no callback can run, with the device closed or still
// paused. The atomics are what the callback and the main side share while sound plays.
struct DeviceState {
    Mode mode = Mode::Closed;
    SDL_AudioDeviceID id = 0;
    int sampleRate = 44100;
    int bufferSize = 512;
    int channels = 2;
    std::string driver;
    // Frames delivered but still waiting to be played when a new block is handed over; HeardFrame
    // subtracts them.
    double latencyFrames = 0;
    bool interpolate = false;
    // Clock of the last callback, written by the callback under a sequence counter.
    std::atomic<uint32_t> clockSequence{0};
    std::atomic<uint64_t> clockFrames{0};
    std::atomic<int64_t> clockNanos{0};
};

// Kept outside DeviceState, and Close leaves it alone, so the setting carries over to the next
// device.
std::atomic<double> presentationLead{0.0};

DeviceState& State() {
    static DeviceState state;
    return state;
}

int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Callback(void*, Uint8* stream, int length) {
    DeviceState& state = State();
    // SDL gives the length in bytes: 4096 bytes of stereo float are 512 frames.
    const int frames = length / static_cast<int>(sizeof(float) * state.channels);
    const int64_t now = NowNanos();
    // Taken before Mix, like `now`, so that both describe the start of this block.
    const uint64_t before = AudioMixer::Instance().DeliveredFrames();
    AudioMixer::Instance().Mix(reinterpret_cast<float*>(stream), frames, state.channels, state.sampleRate);
    // The counter is odd while the pair is being written and even again afterwards. HeardFrame
    // retries on an odd or changed count, so it does not combine the frame of one block with the
    // time of another, and the callback never waits.
    state.clockSequence.fetch_add(1, std::memory_order_acq_rel);
    state.clockFrames.store(before, std::memory_order_relaxed);
    state.clockNanos.store(now, std::memory_order_relaxed);
    state.clockSequence.fetch_add(1, std::memory_order_release);
}

// Only the buffer size may come back different from the request; SDL converts rate, sample format
// and channels itself if the hardware wants something else. Returns 0 on failure.
SDL_AudioDeviceID OpenSdl(int sampleRate, int bufferSize, SDL_AudioSpec& obtained) {
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(bufferSize);
    wanted.callback = Callback;
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

// A window that tapers the samples towards both ends, so a tone leaks less into distant bins. The
// weights run from 0.00006 at the edges up to 1 in the middle; `n` must be at least 2.
std::vector<float> BlackmanHarris(int n) {
    std::vector<float> w(n);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i) {
        double x = 2 * pi * i / (n - 1);
        w[i] = static_cast<float>(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                                  0.01168 * std::cos(3 * x));
    }
    return w;
}

// The device is closed first, so no callback is mixing while the mixer is cleared.
ResetHook reset(
    [] {
        AudioDevice::Close();
        AudioMixer::Instance().Clear();
    },
    -50);

} // namespace

bool AudioDevice::Open(int sampleRate, int bufferSize) {
    DeviceState& state = State();
    sampleRate = sampleRate > 0 ? sampleRate : 44100;
    bufferSize = bufferSize > 0 ? bufferSize : 512;
    if (state.mode == Mode::Device && state.sampleRate == sampleRate && state.bufferSize == bufferSize)
        return true;
    Close();
    // A device still running when the process ends would call into the mixer while statics are
    // destroyed; the mixer exists before this handler, so the handler runs before it goes.
    static const bool closeAtExit = (AudioMixer::Instance(), std::atexit([] { AudioDevice::Close(); }) == 0);
    (void)closeAtExit;
    SDL_AudioSpec obtained{};
    auto tryOpen = [&]() -> SDL_AudioDeviceID {
        // SDL counts subsystem starts. A failed open gives its start back, which leaves one for
        // Close to undo after a success and lets the second attempt choose a driver afresh.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        SDL_AudioDeviceID opened = OpenSdl(sampleRate, bufferSize, obtained);
        if (opened == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return opened;
    };
    SDL_AudioDeviceID id = tryOpen();
    if (id == 0) {
        // No sound card: the silent driver still runs the callback, so clocks and playback go on.
        Log::Warning(std::string("Audio device unavailable (") + SDL_GetError() + "), playing silently");
        // The driver is picked when the audio subsystem starts, so the hint has to be set before
        // the retry. It is reset afterwards so that a later Open looks for a real device again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        id = tryOpen();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (id == 0) {
            Log::Warning(std::string("Cannot open any audio device: ") + SDL_GetError());
            return false;
        }
    }
    state.id = id;
    state.sampleRate = obtained.freq;
    state.bufferSize = obtained.samples;
    state.channels = obtained.channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    state.driver = driver ? driver : "";
    // Every driver plays a block out over the time it lasts, so between callbacks the frame
    // heard moves on with the clock (a reading made per callback would step by whole blocks).
    // A sound card still has the block before this one to play; the disk and dummy drivers
    // take a block the moment the callback returns.
    state.interpolate = true;
    state.latencyFrames = state.driver != "disk" && state.driver != "dummy" ? obtained.samples : 0;
    state.mode = Mode::Device;
    AudioMixer::Instance().SetDirect(false);
    // SDL opens devices paused. Starting only now means the first callback finds the channel count
    // and rate already in place.
    SDL_PauseAudioDevice(id, 0);
    Log::Info("Audio device " + state.driver + ": " + std::to_string(state.sampleRate) + " Hz, " +
              std::to_string(state.bufferSize) + " frames, " + std::to_string(state.channels) + " channels");
    return true;
}

// No SDL device is involved: time advances only as Render is called, so HeardFrame is simply the
// delivered count.
void AudioDevice::OpenManual(int sampleRate, int bufferSize) {
    Close();
    DeviceState& state = State();
    state.mode = Mode::Manual;
    state.sampleRate = sampleRate > 0 ? sampleRate : 44100;
    state.bufferSize = bufferSize > 0 ? bufferSize : 512;
    state.channels = 2;
    state.driver = "manual";
    state.latencyFrames = 0;
    state.interpolate = false;
    AudioMixer::Instance().SetDirect(true);
}

void AudioDevice::Close() {
    DeviceState& state = State();
    if (state.mode == Mode::Device) {
        // Closing ends the callback, so the clock can be zeroed below without a block overwriting
        // it.
        SDL_CloseAudioDevice(state.id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.id = 0;
    }
    state.mode = Mode::Closed;
    state.driver.clear();
    state.clockFrames.store(0);
    // A zero time tells HeardFrame that no callback has come yet. Rate, buffer size and channels
    // keep their last values after closing.
    state.clockNanos.store(0);
    // Sources and generators stay: they sound again on the next device.
    AudioMixer::Instance().SetDirect(true);
}

bool AudioDevice::IsOpen() {
    return State().mode != Mode::Closed;
}
bool AudioDevice::IsManual() {
    return State().mode == Mode::Manual;
}

// Mixes on the calling thread; `out` needs room for two floats per frame. In any other mode it is
// left untouched.
void AudioDevice::Render(float* out, int frames) {
    DeviceState& state = State();
    if (state.mode != Mode::Manual) {
        Log::Warning("AudioDevice::Render needs the manual device");
        return;
    }
    AudioMixer::Instance().Mix(out, frames, state.channels, state.sampleRate);
}

int AudioDevice::SampleRate() {
    return State().sampleRate;
}
int AudioDevice::BufferSize() {
    return State().bufferSize;
}
SpeakerMode AudioDevice::speakerMode() {
    return State().channels == 1 ? SpeakerMode::Mono : SpeakerMode::Stereo;
}
std::string AudioDevice::DriverName() {
    return State().driver;
}

float AudioDevice::Volume() {
    return AudioMixer::Instance().MasterVolume();
}
void AudioDevice::SetVolume(float volume) {
    AudioMixer::Instance().SetMasterVolume(std::clamp(volume, 0.f, 1.f));
}

// Bin k covers the frequency around k * sample rate / n. Entries of `out` past kSpectrumBins are
// not written.
void AudioDevice::GetSpectrumData(float* out, int bins) {
    constexpr int n = AudioMixer::kSpectrumSize;
    static const std::vector<float> window = BlackmanHarris(n);
    static const float windowSum = [] {
        float sum = 0;
        for (float w : window)
            sum += w;
        return sum;
    }();
    // Main thread only; the FFT plan is made once.
    static kiss_fftr_cfg plan = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    static std::array<float, n> samples;
    static std::array<kiss_fft_cpx, n / 2 + 1> spectrum;
    AudioMixer::Instance().CopyRecentOutput(samples.data());
    for (int i = 0; i < n; ++i)
        samples[i] *= window[i];
    kiss_fftr(plan, samples.data(), spectrum.data());
    bins = std::clamp(bins, 0, kSpectrumBins);
    // Dividing by the window's sum makes levels independent of its size and shape: a constant
    // signal of 1 reads 1 in bin 0, and a sine of amplitude 1 centred on a bin reads about 0.5.
    for (int k = 0; k < bins; ++k)
        out[k] = std::hypot(spectrum[k].r, spectrum[k].i) / windowSum;
}

int AudioDevice::AddGenerator(AudioGenerator generator) {
    return AudioMixer::Instance().AddGenerator(std::move(generator));
}
void AudioDevice::RemoveGenerator(int id) {
    AudioMixer::Instance().RemoveGenerator(id);
}

uint64_t AudioDevice::DeliveredFrames() {
    return AudioMixer::Instance().DeliveredFrames();
}

// Example at 48000 Hz with 512-frame blocks and a latency of 512: if the last block began at frame
// 10240 and its callback came 5 ms ago, 240 frames have elapsed and the result is 10240 + 240 -
// 512 = 9968. A presentation lead of 0.01 s adds 480, giving 10448.
double AudioDevice::HeardFrame() {
    DeviceState& state = State();
    if (state.mode != Mode::Device) return static_cast<double>(DeliveredFrames());
    if (!state.interpolate) return static_cast<double>(DeliveredFrames());
    uint64_t frames;
    int64_t nanos;
    for (;;) {
        uint32_t before = state.clockSequence.load(std::memory_order_acquire);
        frames = state.clockFrames.load(std::memory_order_relaxed);
        nanos = state.clockNanos.load(std::memory_order_relaxed);
        if (!(before & 1) && state.clockSequence.load(std::memory_order_acquire) == before) break;
    }
    // No block has been requested since the device was opened.
    if (nanos == 0) return 0;
    // Between callbacks the device plays on at its rate; a stalled callback must not let the
    // estimate run past what was delivered.
    double elapsed = std::clamp((NowNanos() - nanos) * 1e-9 * state.sampleRate, 0.0,
                                static_cast<double>(state.bufferSize));
    return std::max(0.0, static_cast<double>(frames) + elapsed - state.latencyFrames +
                             presentationLead.load(std::memory_order_relaxed) * state.sampleRate);
}

// Moves the frame HeardFrame reports ahead by up to a quarter of a second; negative values become
// 0. It has no effect on the manual device.
void AudioDevice::SetPresentationLead(double seconds) {
    presentationLead = std::clamp(seconds, 0.0, 0.25);
}

double AudioDevice::PresentationLead() {
    return presentationLead.load();
}

// Seconds of the device's own delay, without the presentation lead: 512 frames at 48000 Hz are
// about 0.0107.
double AudioDevice::OutputLatency() {
    const DeviceState& state = State();
    return state.sampleRate > 0 ? state.latencyFrames / state.sampleRate : 0.0;
}

} // namespace engine
