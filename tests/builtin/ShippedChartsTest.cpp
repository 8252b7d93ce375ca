// Every shipped chart: reproducible from its seed, readable through the game's loading path, in
// time with the notes the synthesizer plays, and playable by a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "assets/AssetRegistry.h"
#include "assets/ConfigAsset.h"
#include "assets/FloatAsset.h"
#include "content/BinaryContentFile.h"
#include "content/CryptoHelper.h"
#include "content/NoteGeneration.h"
#include "gameplay/ChartTimeline.h"
#include "tests/builtin/BuiltinContent.h"
#include "tests/support/FreshRuntime.h"
#include "tools/demo/DemoBuilder.h"
#include "tools/demo/SynthRenderer.h"

namespace {

// The parameter is an index into the plan's song list, so each test below runs once per song.
class ShippedChart : public testsupport::FreshRuntime, public ::testing::WithParamInterface<size_t> {
protected:
    const SongPlan& Song() const { return builtin::Plan().songs.at(GetParam()); }

    // The notes come back through a callback, so the return value relies on LoadFileContent
    // calling it before it returns. A load error is reported as a non-fatal failure and leaves the
    // vector empty, which is why callers assert on the size before they index.
    std::vector<NoteData> Notes(const std::vector<uint8_t>& content, Difficulty difficulty) {
        std::vector<NoteData> notes;
        NoteGeneration::LoadFileContent(
            content, difficulty, [&](std::vector<NoteData> generated) { notes = std::move(generated); },
            [](const std::string& message) { ADD_FAILURE() << message; });
        return notes;
    }
};

TEST_P(ShippedChart, IsWhatItsSeedGives) {
    BuiltSong built = DemoBuilder::ComposeSong(Song(), builtin::Plan().ticksPerBeat);
    EXPECT_EQ(builtin::ResourceBytes("content/" + Song().assetId + ".bin"), built.content);
}

TEST_P(ShippedChart, CarriesTheCatalogTempo) {
    std::vector<uint8_t> plain =
        CryptoHelper::DeCryptContentFile(builtin::ResourceBytes("content/" + Song().assetId + ".bin"));
    BinaryContentFile file(plain);
    auto tempos = file.getAllMidiEventsofType(BinaryContentHelper::MidiChannelEvent::None,
                                              BinaryContentHelper::MidiMetaEvent::Tempo, true);
    ASSERT_FALSE(tempos.empty());
    // A MIDI tempo event holds microseconds per beat, so 500000 gives 60000000 / 500000 = 120. The
    // division drops the fraction: 130 bpm stored as 461538 reads back as 130, while 461539 would
    // give 129.
    EXPECT_EQ(60000000 / tempos.front()->Parameters[0].AsInteger(), Song().bpm);
}

TEST_P(ShippedChart, FollowsTheMusicAndStaysPlayable) {
    const SongPlan& song = Song();
    BuiltSong built = DemoBuilder::ComposeSong(song, builtin::Plan().ticksPerBeat);
    std::vector<NoteData> advanced =
        Notes(builtin::ResourceBytes("content/" + song.assetId + ".bin"), Difficulty::Advanced);
    std::vector<NoteData> easy =
        Notes(builtin::ResourceBytes("content/" + song.assetId + ".bin"), Difficulty::Easy);
    ASSERT_GT(advanced.size(), 50u);
    ASSERT_FALSE(easy.empty());
    EXPECT_LT(easy.size(), advanced.size());

    // The moments the synthesizer starts a note, as the renderer schedules them.
    std::vector<double> played;
    for (const ArrangedNote& note : built.arrangement.notes)
        played.push_back(static_cast<double>(SynthRenderer::SampleOf(built.arrangement, note.tick)) /
                         Pcm::SampleRate);
    std::sort(played.begin(), played.end());

    bool hasLongNote = false;
    for (size_t i = 0; i < advanced.size(); ++i) {
        const NoteData& note = advanced[i];
        EXPECT_LE(builtin::NearestDistance(played, note.timeAppear), 0.02)
            << "note " << i << " at " << note.timeAppear;
        hasLongNote |= note.type == NoteDataType::Multi;
        if (i == 0) continue;
        const NoteData& previous = advanced[i - 1];
        EXPECT_GE(note.timeAppear - previous.timeAppear, song.minDistance)
            << "notes " << i - 1 << " and " << i;
        // The slack of 0.1 ms absorbs float rounding where a note starts just as the previous one
        // ends: after a note at 10.0 lasting 0.5, a start at 10.49995 still passes.
        EXPECT_GE(note.timeAppear + 1e-4f, previous.timeAppear + previous.duration)
            << "note " << i - 1 << " overlaps";
    }
    EXPECT_TRUE(hasLongNote) << "held melody notes become long notes";
    // Easy keeps double the song's least distance, less 1 ms for rounding: with 0.3 s, neighbours
    // must be at least 0.599 s apart.
    for (size_t i = 1; i < easy.size(); ++i)
        EXPECT_GE(easy[i].timeAppear - easy[i - 1].timeAppear, 2 * song.minDistance - 1e-3)
            << "easy notes " << i;

    // Flying groups lie inside the chart, past the first platform and before the last.
    EXPECT_EQ(!built.chart.flyingGroups.empty(), song.flyingRuns);
    for (const auto& [first, last] : built.chart.flyingGroups) {
        // Groups hold inclusive, one-based platform numbers. In a chart of 60 notes a group can
        // reach from 2 to 59 at most, so platforms 1 and 60 stay ordinary.
        EXPECT_GT(first, 1);
        EXPECT_LE(first, last);
        EXPECT_LT(last, static_cast<int>(advanced.size()));
    }
}

TEST_P(ShippedChart, BuildsATimelineThatKeepsEveryNoteAndItsFlyingGroups) {
    const SongPlan& song = Song();
    BuiltSong built = DemoBuilder::ComposeSong(song, builtin::Plan().ticksPerBeat);
    std::vector<uint8_t> content = builtin::ResourceBytes("content/" + song.assetId + ".bin");
    std::vector<NoteData> notes = Notes(content, Difficulty::Advanced);
    ASSERT_FALSE(notes.empty());

    // The shipped configuration, then the song's own least distance, as choosing the song does.
    AssetRegistry::Load();
    ConfigAsset config("test.config.everything");
    config.Value(AssetRegistry::All());
    config.FromCSV(builtin::ResourceText("tables/config_op1.csv"));
    auto* minDistance = AssetRegistry::Get<FloatAsset>("level.min.time.distance");
    ASSERT_NE(minDistance, nullptr);
    // Set after the table is read, so that a value in the table cannot replace it, and before
    // ChartTimeline::Load builds the platforms.
    minDistance->Value(static_cast<float>(song.minDistance));

    ListNoteDataAsset& timeline =
        ChartTimeline::Load(content, song.bpm, false, built.chart.FlyingNotesText());
    // Every chart note is a platform (a final long note also gets a landing platform at its end).
    int expectedEnd = static_cast<int>(notes.size()) + (notes.back().type == NoteDataType::Multi ? 1 : 0);
    // With 80 notes the end index is 80, or 81 when the last one is of type Multi. The check is
    // fatal because the loop below indexes the timeline by note.
    ASSERT_EQ(timeline.EndNoteIndex->Value(), expectedEnd);
    // Timeline times are chart times shifted by this delay. Item 0 is not a chart note, so note i
    // is found at item i + 1.
    float delay = timeline.MusicDelay->Value();
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_NEAR(timeline.Item(static_cast<int>(i) + 1).timeAppear, notes[i].timeAppear + delay, 1e-3)
            << i;

    // Platforms closer than the configuration's lane-keeping limit share a lane, so a sideways
    // move always has more than that limit to happen in.
    auto* laneLimit = AssetRegistry::Get<FloatAsset>("level.time.duration.limit");
    ASSERT_NE(laneLimit, nullptr);
    for (int i = 1; i + 1 < timeline.Count(); ++i) {
        const NoteData2& from = timeline.Item(i);
        const NoteData2& to = timeline.Item(i + 1);
        // Only neighbours that are both fixed and not flying are compared; an equal offset means
        // the same lane, so no time is demanded.
        if (from.isFlyingNote || to.isFlyingNote || from.movingType != NoteMovingType::Fixed ||
            to.movingType != NoteMovingType::Fixed || from.movingOffset == to.movingOffset)
            continue;
        EXPECT_GT(to.timeAppear - from.timeAppear, laneLimit->Value())
            << "lane change onto platform " << i + 1;
    }

    std::set<int> flying;
    for (const auto& [first, last] : built.chart.flyingGroups)
        for (int i = first; i <= last; ++i)
            flying.insert(i);
    // Starting at 0 and running to Count also checks that item 0 and a landing platform are not
    // marked as flying.
    for (int i = 0; i < timeline.Count(); ++i) {
        EXPECT_EQ(timeline.Item(i).isFlyingNote, flying.contains(i)) << "platform " << i;
        if (flying.contains(i)) {
            // Platform numbers are one-based and the chart's notes zero-based, so platform 5 is
            // advanced[4]. A flyingRun of 0 or more marks a note that belongs to a run.
            EXPECT_GE(built.chart.advanced[static_cast<size_t>(i - 1)].flyingRun, 0) << i;
        }
    }
}

// The asset id becomes part of the test name, so ids must be unique and made of letters, digits
// and underscores only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Songs, ShippedChart, ::testing::Range<size_t>(0, builtin::Plan().songs.size()),
                         [](const auto& info) { return builtin::Plan().songs.at(info.param).assetId; });

} // namespace
