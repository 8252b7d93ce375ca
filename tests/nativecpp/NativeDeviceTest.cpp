// The music library on a real SDL device (the disk driver writes what it is given to a file),
// sharing the device with the engine's own sources.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "audio/native/nativecpp.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "support/GeneratedMusic.h"
#include "tests/support/DiskAudioTest.h"

namespace fs = std::filesystem;
using engine::AudioDevice;

namespace {

class NativeDeviceTest : public testsupport::DiskAudioTest {};

TEST_F(NativeDeviceTest, PositionFollowsWhatTheDeviceWasGivenBesideEngineSounds) {
    std::vector<double> clicks;
    for (double t = 0.15; t < 1.9; t += 0.2)
        clicks.push_back(t);
    const fs::path track = dataDir / "clicks.wav";
    music::WriteWav(track, music::Clicks(clicks, 2.0));
    Init2(music::kRate, 512);
    ASSERT_EQ(AudioDevice::DriverName(), "disk");
    OpenFile(track.c_str());
    while (!IsFileOpenOK() && !IsOpenFileError())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(IsFileOpenOK());
    SetPlayingSpeed(1.5f);
    SetPreservePitch(1);

    // An engine effect plays at the same time on the same device.
    engine::AudioSource effects;
    effects.PlayOneShot(engine::AudioClip::Create("hum", music::Tone(200, 1.5, 0.2f), 1, music::kRate));
    const uint64_t start = AudioDevice::DeliveredFrames();
    Play();

    // Each reading beside the device frame being played out at that moment (the device plays a
    // block out over the time it lasts), taken while no block was delivered.
    struct Reading {
        double frames;
        double position;
        int64_t fileLead; // frames in the file beyond those the device was given
    };
    std::vector<Reading> readings;
    const auto begin = std::chrono::steady_clock::now();
    // Generous: the song lasts 1.3 s on the device's clock, a loaded machine only runs it late.
    while (IsPlaying() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(30)) {
        const uint64_t before = AudioDevice::DeliveredFrames();
        const double heardBefore = AudioDevice::HeardFrame();
        const double position = GetPlayingPosition();
        const double heardAfter = AudioDevice::HeardFrame();
        const int64_t written = int64_t(WrittenFrames());
        if (before == AudioDevice::DeliveredFrames() && heardAfter - heardBefore < 20)
            readings.push_back({(heardBefore + heardAfter) / 2, position, written - int64_t(before)});
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_FALSE(IsPlaying());
    AudioDevice::Close();
    // SDL writes silence of its own while a device is still paused at its opening, so the file
    // leads the frames the device was given. The driver writes a block after it was given it:
    // between two blocks (most of each block's time) the file holds the frames given plus that
    // lead, and a block behind while a write is due (as long as the machine keeps the driver's
    // thread waiting). The lead is the most seen; the readings that saw it have their frame in
    // what the file holds.
    ASSERT_FALSE(readings.empty());
    const int64_t lead =
        std::max_element(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
            return a.fileLead < b.fileLead;
        })->fileLead;
    std::erase_if(readings, [lead](const Reading& r) { return r.fileLead != lead; });
    ASSERT_GT(readings.size(), 20u);

    std::vector<float> written = ReadOutput();
    std::vector<float> played = music::Slice(written, size_t(int64_t(start) + lead), written.size() / 2);
    EXPECT_NEAR(music::Magnitude(music::Slice(played, 0, music::kRate), 200), 0.2, 0.03);

    // Each click the device got, against the position reported when it was delivered.
    double worst = 0;
    int matched = 0;
    for (size_t onset : music::Onsets(played, 0.3f, 1500)) {
        const double frame = static_cast<double>(start + onset);
        auto after = std::find_if(readings.begin(), readings.end(),
                                  [&](const Reading& r) { return r.frames >= frame; });
        if (after == readings.begin() || after == readings.end()) continue;
        const Reading& a = *(after - 1);
        const Reading& b = *after;
        const double reported =
            a.position + (b.position - a.position) * (frame - a.frames) / (b.frames - a.frames);
        const double nearest = *std::min_element(clicks.begin(), clicks.end(), [&](double x, double y) {
            return std::fabs(x - reported) < std::fabs(y - reported);
        });
        worst = std::max(worst, std::fabs(reported - nearest) / 1.5);
        ++matched;
    }
    std::printf("disk device at 1.5x: %d clicks checked, worst position error %.2f ms, %zu readings\n",
                matched, 1000 * worst, readings.size());
    EXPECT_GT(matched, static_cast<int>(clicks.size()) / 2);
    EXPECT_LT(worst, 0.005);
}

} // namespace
