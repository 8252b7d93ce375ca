/*
 * Exercises the chart timeline as a tool would use it: resolving its catalogue asset, computing
 * star positions, loading an encrypted chart and dumping the result as JSON. The fixture adds
 * nothing to the bare runtime, so each test obtains its own timeline. Load hands back a reference,
 * which lets the last test look at the same timeline again after a rejected load.
 */
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "gameplay/ChartTimeline.h"
#include "tests/support/ChartFixtures.h"
#include "tests/support/FreshRuntime.h"

namespace {

class ChartTimelineTest : public testsupport::FreshRuntime {};

// Every tuning and output asset the timeline names in the catalogue exists with its kind.
TEST_F(ChartTimelineTest, TheCatalogueTimelineFindsAllItsAssets) {
    // Opened before the lookup, so whatever Asset() logs while resolving its references reaches
    // the checks at the end.
    engine::LogCapture capture;
    ListNoteDataAsset* t = ChartTimeline::Asset();
    ASSERT_NE(t, nullptr);
    for (const Asset* asset : std::initializer_list<const Asset*>{
             t->StartStraightPilarCount, t->EnableEndlessMode, t->timeDelayBetweentRound, t->BeginNoteMoving,
             t->Probability_NoteFixed, t->Probability_NoteRandom, t->Probability_NoteMoving,
             t->timeDurationLimit, t->flyingNotesConfig, t->BeatPerMinutes, t->FirstNoteIndex,
             t->EndNoteIndex, t->FirstNoteTime, t->EndNoteTime, t->BeatDuration, t->MusicDelay,
             t->MidiOffset.assetValue, t->MinTimeDistance.assetValue})
        EXPECT_NE(asset, nullptr);
    EXPECT_TRUE(t->EnableLongNotes);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
    EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
}

TEST_F(ChartTimelineTest, StarPlatformsSitAtThirtySixtyAndAHundredPercent) {
    using Stars = std::array<int, 3>;
    EXPECT_EQ(ChartTimeline::StarPlatforms(100), (Stars{30, 60, 100}));
    EXPECT_EQ(ChartTimeline::StarPlatforms(10), (Stars{3, 6, 10}));
    EXPECT_EQ(ChartTimeline::StarPlatforms(5), (Stars{2, 3, 5})); // 1.5 rounds to the even 2
}

// The tool's load is the game's: the same platforms come out as from RefreshData.
TEST_F(ChartTimelineTest, LoadsAContentFileAndDrawsItsTimeline) {
    const auto content = testsupport::EncryptedChart(
        testsupport::ChartAt({1.0, 2.0, 3.0, 4.0, 5.0}, 96, {0.0625, 0.0625, 1.0}));
    ListNoteDataAsset& timeline = ChartTimeline::Load(content, 120, true, "[2,3]");
    const nlohmann::json json = ChartTimeline::ToJson(timeline);
    // Five note times give an end index of 5, while the list holds 60 entries: its length is not
    // the note count.
    EXPECT_EQ(json["EndNoteIndex"], 5);
    EXPECT_EQ(json["list"].size(), 60u);
    EXPECT_EQ(json["dictFlyingConfig"], nlohmann::json::parse("[[2,3]]"));
    EXPECT_TRUE(json["list"][2]["isFlyingNote"].get<bool>());

    // 300 lies far beyond the 60 entries of this chart.
    EXPECT_THROW(ChartTimeline::Load(content, 120, false, "[2,300]"), std::invalid_argument);
    EXPECT_EQ(timeline.Count(), 60); // the old timeline stays
    EXPECT_THROW(
        ChartTimeline::Load(testsupport::EncryptedChart(testsupport::ChartAt({1.0}, 60)), 120, false),
        std::runtime_error);
}

} // namespace
