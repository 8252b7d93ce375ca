// Clips decoded from files, at once or streamed while they play.
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "support/AudioTestSignals.h"
#include "tests/support/FreshRuntime.h"

using engine::AudioClip;
using namespace audiotest;

namespace {

class AudioClipTest : public testsupport::FreshRuntime {};

TEST_F(AudioClipTest, StreamedClipPlaysWhileDecodingAndEndsWhole) {
    const auto path = dataDir / "long.wav";
    // Thirty seconds at 22050 Hz make 661500 samples, enough to give the decoder work while the
    // beginning is already being played.
    WriteWav(path, Tone(440, 30.0, 0.5f, 22050), 22050);
    auto clip = AudioClip::Stream(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);

    // The manual device mixes when the test calls Render, so the position in the clip does not
    // depend on the wall clock.
    engine::AudioDevice::OpenManual(kRate, 512);
    engine::AudioSource source;
    source.clip(clip);
    source.Play();
    // Playing needs only the part already decoded.
    while (clip->samples() < 22050 && !clip->IsComplete())
        std::this_thread::yield();
    // Half a second of interleaved stereo: kRate / 2 frames with two floats each. The wait above
    // secured a full second of decoded sound, twice what this render uses.
    std::vector<float> out(kRate / 2 * 2);
    engine::AudioDevice::Render(out.data(), kRate / 2);
    // Resampled from 22050 Hz to the device rate without changing the pitch.
    EXPECT_NEAR(Magnitude(out, 440), 0.5, 0.01);

    clip->WaitUntilComplete();
    EXPECT_FALSE(clip->HasError());
    EXPECT_EQ(clip->samples(), 30 * 22050);
    EXPECT_FLOAT_EQ(clip->length(), 30.0f);
    auto loaded = AudioClip::Load(path);
    ASSERT_TRUE(loaded);
    std::vector<float> a(100), b(100);
    // The streamed clip must hold the same samples as one loaded at once. The range starts at
    // 12345, away from the beginning, so a shifted or dropped block before it would show.
    clip->GetData(a.data(), 12345, 100);
    loaded->GetData(b.data(), 12345, 100);
    EXPECT_EQ(a, b);
}

TEST_F(AudioClipTest, FilesThatAreNotAudioGiveNoClipAndAWarning) {
    // Creates a file of zero bytes. missing.wav is deliberately not created, so the loop covers an
    // absent file, an empty one and one with the wrong content.
    std::ofstream(dataDir / "empty.wav").close();
    std::ofstream(dataDir / "text.ogg") << "just words";
    for (const char* name : {"missing.wav", "empty.wav", "text.ogg"}) {
        // A new capture for each name keeps the warning for one file from satisfying the check for
        // the next.
        engine::LogCapture capture;
        EXPECT_FALSE(AudioClip::Load(dataDir / name)) << name;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Cannot open audio clip ")) << name;
    }
}

} // namespace
