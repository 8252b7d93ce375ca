// Sources, one-shots, volumes, generators and the spectrum, heard through the manual device.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "support/AudioTestSignals.h"
#include "tests/support/FreshRuntime.h"

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using namespace audiotest;

namespace {

class AudioSourceTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        AudioDevice::OpenManual(kRate, 512);
    }
    // Returns interleaved stereo, two floats per frame, and moves every playing source on by the
    // same time. Calls whose result is dropped are there just to let time pass.
    static std::vector<float> Render(double seconds) {
        std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
        AudioDevice::Render(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }
    static std::shared_ptr<AudioClip> ToneClip(double hz, double seconds, float amplitude = 0.5f) {
        return AudioClip::Create("tone", Tone(hz, seconds, amplitude), 1, kRate);
    }
};

TEST_F(AudioSourceTest, PlayPauseResumeStopAndTime) {
    AudioSource source;
    source.clip(ToneClip(440, 2.0));
    // The position is set while the source is not yet playing, and Play must start from it and not
    // from zero.
    source.time(0.5f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
    EXPECT_NEAR(Magnitude(Render(0.25), 440), 0.5, 0.01);
    EXPECT_NEAR(source.time(), 0.75f, 1e-3);

    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    // Rendering goes on during the pause but yields exact silence, and the clip position stays
    // where it was.
    EXPECT_EQ(Rms(Render(0.2)), 0.0);
    EXPECT_NEAR(source.time(), 0.75f, 1e-3);

    source.UnPause();
    // A sine of amplitude 0.5 has an RMS of about 0.35, so 0.3 separates sound from silence
    // without asking for an exact level.
    EXPECT_GT(Rms(Render(0.25)), 0.3);
    EXPECT_NEAR(source.time(), 1.0f, 1e-3);
    // From 1.9, a further 0.2 seconds would reach 2.1 in a clip of 2.0 seconds, so the source
    // stops by itself.
    source.time(1.9f);
    Render(0.2);
    EXPECT_FALSE(source.isPlaying()); // ran off the end
    EXPECT_EQ(Rms(Render(0.1)), 0.0);

    source.Play(); // starts over
    Render(0.1);
    EXPECT_NEAR(source.time(), 0.1f, 1e-3);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // Stop rewinds to zero, unlike Pause, which keeps the position.
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(Rms(Render(0.1)), 0.0);
}

TEST_F(AudioSourceTest, PitchLoopAndVolumesShapeTheOutput) {
    AudioSource source;
    source.clip(ToneClip(440, 0.5));
    // At pitch 1.5 the 440 Hz tone is heard at 660 Hz, and volume 0.5 halves its amplitude of 0.5
    // to 0.25.
    source.pitch(1.5f);
    source.loop(true);
    source.volume(0.5f);
    source.Play();
    std::vector<float> out = Render(1.0);
    // Faster playback raises the pitch; looping keeps it sounding past the clip's end.
    EXPECT_NEAR(Magnitude(out, 660), 0.25, 0.01);
    EXPECT_LT(Magnitude(out, 440), 0.01);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 1.5f - 1.0f, 1e-3); // 1.5 s of clip in 1 s, wrapped over 0.5 s clips

    // The device volume multiplies the source volume: 0.25 times 0.5 gives 0.125.
    AudioDevice::SetVolume(0.5f);
    EXPECT_NEAR(Magnitude(Render(0.5), 660), 0.125, 0.01);
    AudioDevice::SetVolume(0.f);
    EXPECT_EQ(Rms(Render(0.1)), 0.0);
}

TEST_F(AudioSourceTest, OneShotsOverlapInTheMix) {
    AudioSource source;
    auto low = ToneClip(440, 0.5, 0.3f);
    auto high = ToneClip(660, 0.5, 0.3f);
    source.PlayOneShot(low);
    Render(0.2);
    source.PlayOneShot(high);
    source.PlayOneShot(high);
    // Both effects sound at once, the second high one on top of the first.
    std::vector<float> both = Render(0.25);
    // The low tone has 0.3 seconds left when the high ones start, so it lasts through this 0.25
    // second render. The two high shots start together and in phase, which makes 0.3 + 0.3 = 0.6.
    EXPECT_NEAR(Magnitude(both, 440), 0.3, 0.02);
    EXPECT_NEAR(Magnitude(both, 660), 0.6, 0.02);
    Render(0.3);
    EXPECT_EQ(Rms(Render(0.1)), 0.0); // all ended, and their voices are free again
    // Each shot lasts 0.5 seconds and is given 0.51 to finish, so 200 in a row must not leave the
    // source playing.
    for (int i = 0; i < 200; ++i) {
        source.PlayOneShot(low, 0.01f);
        Render(0.51);
    }
    EXPECT_FALSE(source.isPlaying());
}

// A one-shot scheduled for an output frame starts exactly there, inside a block and past the
// next one; one scheduled for a frame already mixed starts with the next block.
TEST_F(AudioSourceTest, ScheduledOneShotStartsAtItsFrame) {
    AudioSource source;
    auto click = AudioClip::Create("click", std::vector<float>(64, 0.5f), 1, kRate);
    Render(300.0 / kRate);
    const uint64_t at = AudioDevice::DeliveredFrames() + 1000; // two blocks and a bit ahead
    source.PlayOneShotAt(click, static_cast<double>(at));
    source.PlayOneShotAt(click, 10.0); // long past
    const uint64_t from = AudioDevice::DeliveredFrames();
    std::vector<float> out = Render(2048.0 / kRate);
    auto sounds = [&](uint64_t frame) { return out[2 * (frame - from)] != 0.f; };
    EXPECT_TRUE(sounds(from) && sounds(from + 63) && !sounds(from + 64));
    EXPECT_FALSE(sounds(at - 1));
    EXPECT_TRUE(sounds(at) && sounds(at + 63));
    EXPECT_FALSE(sounds(at + 64));
}

TEST_F(AudioSourceTest, GeneratorsRenderIntoTheMixUntilRemoved) {
    // Starts from the current frame count and is moved on by each block's length, so a gap, a
    // repeat or a swapped block makes the comparison in the generator fail. One failure keeps
    // framesInOrder false.
    uint64_t expectedFirst = AudioDevice::DeliveredFrames();
    bool framesInOrder = true;
    int id = AudioDevice::AddGenerator([&](const engine::AudioBlock& block) {
        framesInOrder = framesInOrder && block.firstFrame == expectedFirst && block.channels == 2;
        expectedFirst += static_cast<uint64_t>(block.frames);
        for (int f = 0; f < block.frames; ++f) {
            // Time comes from the running frame number and not from the position in the block, so
            // the sine continues smoothly across block borders.
            double t = static_cast<double>(block.firstFrame + static_cast<uint64_t>(f)) / block.sampleRate;
            block.samples[f * 2] = block.samples[f * 2 + 1] =
                static_cast<float>(0.4 * std::sin(2 * kPi * 1000 * t));
        }
    });
    ASSERT_GE(id, 0);
    AudioSource source;
    source.clip(ToneClip(300, 1.0, 0.2f));
    source.Play();
    std::vector<float> out = Render(0.5);
    EXPECT_TRUE(framesInOrder);
    EXPECT_NEAR(Magnitude(out, 1000), 0.4, 0.01);
    EXPECT_NEAR(Magnitude(out, 300), 0.2, 0.01);

    // The spectrum shows the generator's tone in its bin (1000 Hz / (44100 / 2048) ~ bin 46).
    float spectrum[AudioDevice::kSpectrumBins];
    AudioDevice::GetSpectrumData(spectrum);
    // The index of the largest bin. The clip's 300 Hz tone falls near bin 14 at half the
    // amplitude, so it does not win.
    int peak = static_cast<int>(std::max_element(spectrum, spectrum + AudioDevice::kSpectrumBins) - spectrum);
    EXPECT_EQ(peak, 46);
    EXPECT_GT(spectrum[46], 0.1f);

    AudioDevice::RemoveGenerator(id);
    // The clip lasts 1 second and this render ends at 0.8, so its tone must still be there once
    // the generator's is gone.
    out = Render(0.3);
    EXPECT_LT(Magnitude(out, 1000), 1e-3);
    EXPECT_NEAR(Magnitude(out, 300), 0.2, 0.01);
}

} // namespace
