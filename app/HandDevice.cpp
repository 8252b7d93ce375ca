#include "app/HandDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/SP.h"
#include "audio/native/NativePlayer.h"
#include "engine/audio/AudioDevice.h"

namespace {
constexpr int kRate = 44100;
constexpr int kBlock = 512;
} // namespace

HandDevice::HandDevice() {
    if (!engine::AudioDevice::IsOpen()) {
        engine::AudioDevice::OpenManual(kRate, kBlock);
        opened = true;
    }
    manual = engine::AudioDevice::IsManual();
    buffer.resize(size_t(kBlock) * size_t(std::max(1, engine::AudioDevice::Channels())));
}

HandDevice::~HandDevice() {
    if (opened) engine::AudioDevice::Close();
}

void HandDevice::Advance(double seconds, bool native) {
    if (!manual) return;
    carry += seconds * engine::AudioDevice::SampleRate();
    while (carry >= 1) {
        const int frames = int(std::min<double>(kBlock, std::floor(carry)));
        // The stream thread prepares the music ahead of the device, as it would on a sound card
        // that asks in real time; here the device waits for it instead.
        if (native && SP::isPlaying())
            NativePlayer::Instance().WaitUntilBuffered(std::chrono::milliseconds(200));
        engine::AudioDevice::Render(buffer.data(), frames);
        carry -= frames;
    }
}
