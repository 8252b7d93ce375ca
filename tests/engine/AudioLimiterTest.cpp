// The master bus's limiter: a whole built-in song with every sound effect stacked on it at full
// volume never clips in what the device is handed, and sound that stays under the ceiling passes
// untouched.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/Paths.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/FreshRuntime.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 512;

class AudioLimiterTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::AudioDevice::OpenManual(kRate, kBlock);
    }
    void TearDown() override {
        engine::AudioDevice::Close();
        FreshRuntime::TearDown();
    }
};

TEST_F(AudioLimiterTest, AWholeSongWithEveryEffectNeverClipsAndQuietSoundPassesUntouched) {
    const int channels = engine::AudioDevice::Channels();
    // A tone under the ceiling comes out as it went in.
    std::vector<float> tone(static_cast<size_t>(kRate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * float(i) / kRate);
    engine::AudioSource().PlayOneShot(engine::AudioClip::Create("tone", tone, 1, kRate));
    std::vector<float> out(size_t(kRate / 2) * channels);
    engine::AudioDevice::Render(out.data(), kRate / 2);
    for (size_t i = kRate / 4; i < size_t(kRate / 2); ++i)
        ASSERT_NEAR(out[i * channels], tone[i], 1e-5f) << i;

    const auto resources = engine::Paths::ResourceDir();
    auto song = engine::AudioClip::Load(resources / "content" / "comet_rush.mp3");
    ASSERT_TRUE(song);
    std::vector<std::shared_ptr<engine::AudioClip>> effects;
    for (const char* name : {"diamond.add", "diamond", "die", "hit", "perfect", "revive", "star", "tap"}) {
        effects.push_back(engine::AudioClip::Load(resources / "sounds" / (std::string(name) + ".wav")));
        ASSERT_TRUE(effects.back()) << name;
    }
    engine::AudioSource music, sounds;
    music.clip(song);
    music.Play();

    // Three effects every 0.1 s, round the whole set, over the whole song: the mix goes far over
    // full scale again and again.
    std::vector<float> block(size_t(kBlock) * channels);
    float loudest = 0;
    int64_t atCeiling = 0;
    size_t next = 0;
    const int64_t total = int64_t(song->length() * kRate);
    for (int64_t done = 0; done < total; done += kBlock) {
        if (done % (kRate / 10) < kBlock)
            for (int k = 0; k < 3; ++k)
                sounds.PlayOneShot(effects[next++ % effects.size()]);
        engine::AudioDevice::Render(block.data(), kBlock);
        for (float v : block) {
            loudest = std::max(loudest, std::fabs(v));
            atCeiling += std::fabs(v) >= 0.999f ? 1 : 0;
        }
    }
    EXPECT_LE(loudest, 1.0f);
    EXPECT_EQ(atCeiling, 0) << "samples clipped at full scale";
    EXPECT_GT(loudest, 0.9f) << "the mix was loud enough to need the limiter";
}

} // namespace
