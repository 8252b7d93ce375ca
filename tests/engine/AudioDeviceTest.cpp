// The real SDL device path, with SDL's disk driver standing in for a sound card: what the mixer
// delivers lands in a file that the test reads back.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "support/AudioTestSignals.h"
#include "tests/support/DiskAudioTest.h"

using engine::AudioDevice;
using namespace audiotest;

namespace {

class AudioDeviceTest : public testsupport::DiskAudioTest {};

TEST_F(AudioDeviceTest, DiskDriverReceivesTheMixAtTheDeviceRate) {
    // Both one-shots are in the mix before the device opens, so they start together on its first
    // frame (on a running device a loaded machine may let blocks go by between the two calls).
    engine::AudioSource source;
    source.PlayOneShot(engine::AudioClip::Create("a", Tone(440, 0.4, 0.3f), 1, kRate));
    source.PlayOneShot(engine::AudioClip::Create("b", Tone(660, 0.4, 0.3f), 1, kRate));
    ASSERT_TRUE(AudioDevice::Open(kRate, 512));
    EXPECT_EQ(AudioDevice::DriverName(), "disk");
    EXPECT_EQ(AudioDevice::SampleRate(), kRate);
    EXPECT_EQ(AudioDevice::BufferSize(), 512);
    EXPECT_EQ(AudioDevice::speakerMode(), engine::SpeakerMode::Stereo);

    const auto start = std::chrono::steady_clock::now();
    double longestGap = 0;
    uint64_t last = AudioDevice::DeliveredFrames();
    auto lastChange = start;
    while (AudioDevice::DeliveredFrames() < static_cast<uint64_t>(kRate / 2)) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        auto now = std::chrono::steady_clock::now();
        if (AudioDevice::DeliveredFrames() != last) {
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastChange).count());
            last = AudioDevice::DeliveredFrames();
            lastChange = now;
        }
        ASSERT_LT(now - start, std::chrono::seconds(30)); // generous: a loaded machine runs late
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    AudioDevice::Close();
    std::printf(
        "disk device: %.0f frames/s, longest wait between blocks %.1f ms, assumed output latency %.1f ms\n",
        static_cast<double>(last) / elapsed, 1000 * longestGap, 1000 * AudioDevice::OutputLatency());

    std::vector<float> written = ReadOutput();
    ASSERT_GE(written.size(), static_cast<size_t>(kRate / 2 * 2));
    // SDL writes silence of its own while the device is still paused at its opening (longer on a
    // loaded machine); the mix starts after it.
    const size_t mixStart =
        (std::find_if(written.begin(), written.end(), [](float s) { return s != 0; }) - written.begin()) / 2 *
        2;
    ASSERT_GE(written.size(), mixStart + static_cast<size_t>(0.4 * kRate) * 2);
    written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(mixStart));
    written.resize(static_cast<size_t>(0.4 * kRate) * 2);
    // Both one-shots overlap in what the device was given.
    EXPECT_NEAR(Magnitude(written, 440), 0.3, 0.02);
    EXPECT_NEAR(Magnitude(written, 660), 0.3, 0.02);
}

TEST_F(AudioDeviceTest, WithoutAWorkingDriverTheSilentOneKeepsTheClockRunning) {
    // Must come before Open, since SDL picks its driver when audio is started. The last argument
    // replaces a value that is already set.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::LogCapture capture;
    ASSERT_TRUE(AudioDevice::Open(kRate, 256));
    EXPECT_EQ(AudioDevice::DriverName(), "dummy");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Audio device unavailable ("));
    // Counting starts from the present value, so the test asks for progress after opening: 2048
    // more frames, or eight blocks of 256.
    const uint64_t before = AudioDevice::DeliveredFrames();
    const auto start = std::chrono::steady_clock::now();
    while (AudioDevice::DeliveredFrames() < before + 2048 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop ends on progress or on the time limit, and this check tells the two apart.
    EXPECT_GE(AudioDevice::DeliveredFrames(), before + 2048);
}

} // namespace
