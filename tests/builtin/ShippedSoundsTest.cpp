// The sound effects the game ships with: the effect group names exactly the clips build-demo
// makes, each shipped file is what the generator writes today, and the game's decoder reads it
// as a short, clean mono clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assets/AssetRegistry.h"
#include "assets/ListStringAsset.h"
#include "assets/StringAsset.h"
#include "engine/Paths.h"
#include "engine/audio/AudioClip.h"
#include "tests/builtin/BuiltinContent.h"
#include "tests/support/FreshRuntime.h"
#include "tools/demo/SoundClips.h"

namespace {

class ShippedSoundsTest : public testsupport::FreshRuntime {};

TEST_F(ShippedSoundsTest, TheEffectGroupPlaysExactlyTheGeneratedClips) {
    auto* clips = AssetRegistry::Get<ListStringAsset>("audio.fx.clips");
    auto* folder = AssetRegistry::Get<StringAsset>("audio.sounds.folder");
    ASSERT_NE(clips, nullptr);
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> listed;
    for (int i = 0; i < clips->Count(); ++i)
        listed.push_back(clips->Item(i));
    EXPECT_EQ(listed, SoundClips::Ids());

    for (const std::string& id : SoundClips::Ids()) {
        const std::string name = folder->Value() + "/" + id + ".wav";
        const std::vector<float> samples = SoundClips::Render(id);
        const std::string wav = SoundClips::Wav(samples);
        EXPECT_EQ(builtin::ResourceBytes(name), std::vector<uint8_t>(wav.begin(), wav.end()))
            << name << " differs from what build-demo writes: rebuild it";

        auto clip = engine::AudioClip::Load(engine::Paths::ResourceDir() / name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->channels(), 1) << name;
        EXPECT_EQ(clip->frequency(), SoundClips::sampleRate) << name;
        EXPECT_EQ(clip->samples(), static_cast<int64_t>(samples.size())) << name;
        EXPECT_LE(clip->length(), 1.0f) << name; // effects stay short
        std::vector<float> decoded(static_cast<size_t>(clip->samples()));
        clip->GetData(decoded.data(), 0, clip->samples());
        float peak = 0;
        for (float s : decoded)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, 0.707f, 0.01f) << name;         // -3 dBFS: loud enough, never clipping
        EXPECT_NEAR(decoded.back(), 0.0f, 1e-3f) << name; // ends without a click
    }
    EXPECT_TRUE(SoundClips::Render("no.such.clip").empty());
}

} // namespace
