// Every shipped song's music: long enough for its chart, and with a sound starting under every
// platform of the chart, as heard through the game's decoder.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/NoteGeneration.h"
#include "engine/Paths.h"
#include "tests/builtin/BuiltinContent.h"
#include "tests/support/FreshRuntime.h"

namespace {

class ShippedMusic : public testsupport::FreshRuntime, public ::testing::WithParamInterface<size_t> {};

TEST_P(ShippedMusic, HasAnOnsetUnderEveryPlatform) {
    const SongPlan& song = builtin::Plan().songs.at(GetParam());
    std::vector<NoteData> notes;
    NoteGeneration::LoadFileContent(
        builtin::ResourceBytes("content/" + song.assetId + ".bin"), Difficulty::Advanced,
        [&](std::vector<NoteData> generated) { notes = std::move(generated); }, {});
    ASSERT_FALSE(notes.empty());
    builtin::DecodedMusic music =
        builtin::DecodeMp3(engine::Paths::ResourceDir() / "content" / (song.assetId + ".mp3"));
    ASSERT_EQ(music.sampleRate, 44100);
    ASSERT_EQ(music.channels, 2);

    double end = 0;
    for (const NoteData& note : notes)
        end = std::max(end, static_cast<double>(note.timeAppear + note.duration));
    EXPECT_GE(music.Seconds(), end + 1.0) << "the music covers the last note";
    EXPECT_GE(music.Seconds(), 60.0);
    EXPECT_LE(music.Seconds(), 150.0);

    // The synthesizer's own event times already match every platform (ShippedChartsTest); here
    // the detector listens to the decoded music. It misses a hit now and then inside dense
    // drumming, so a few strays are tolerated, but the platforms as a whole must sit on onsets.
    std::vector<double> onsets = builtin::Onsets(music);
    std::vector<double> offsets;
    std::string strays;
    for (const NoteData& note : notes) {
        offsets.push_back(builtin::NearestDistance(onsets, note.timeAppear));
        if (offsets.back() > 0.02) strays += " " + std::to_string(note.timeAppear);
    }
    size_t onOnset = static_cast<size_t>(
        std::count_if(offsets.begin(), offsets.end(), [](double d) { return d <= 0.02; }));
    EXPECT_GE(onOnset * 100, notes.size() * 97) << "platforms without an onset within 20 ms at" << strays;
    std::nth_element(offsets.begin(), offsets.begin() + static_cast<long>(offsets.size() / 2), offsets.end());
    EXPECT_LE(offsets[offsets.size() / 2], 0.008) << "median distance to the nearest onset";
}

INSTANTIATE_TEST_SUITE_P(Songs, ShippedMusic, ::testing::Range<size_t>(0, builtin::Plan().songs.size()),
                         [](const auto& info) { return builtin::Plan().songs.at(info.param).assetId; });

} // namespace
