// The chart picture, in process: a PNG of every row, the same bytes for the same timeline.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "gameplay/ChartTimeline.h"
#include "gameplay/ListNoteDataAsset.h"
#include "tests/support/ChartFixtures.h"
#include "tests/support/FreshRuntime.h"
#include "tools/ChartPlot.h"

namespace {

class ChartPlotTest : public testsupport::FreshRuntime {};

TEST_F(ChartPlotTest, DrawsEveryRowAsTheSamePngEachTime) {
    const auto content = testsupport::EncryptedChart(
        testsupport::ChartAt({1.0, 2.0, 3.0, 4.0, 5.0}, 96, {0.0625, 0.0625, 1.0}));
    ListNoteDataAsset& timeline = ChartTimeline::Load(content, 120, true, "[2,3]");
    std::string error;
    int rowsDrawn = 0, rowsInAll = 0;
    const auto png = ChartPlot::Png(
        timeline, {"test"},
        [&](int row, int rows) {
            rowsDrawn = row;
            rowsInAll = rows;
        },
        error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_GT(rowsDrawn, 0);
    EXPECT_EQ(rowsDrawn, rowsInAll);
    EXPECT_EQ(ChartPlot::Png(timeline, {"test"}, nullptr, error), png);
}

// A song whose content file has no tracks leaves an empty timeline, never the platforms of the
// song before it.
TEST_F(ChartPlotTest, ASongWithoutTracksKeepsNoPlatformsOfTheSongBefore) {
    ListNoteDataAsset& timeline = ChartTimeline::Load(
        testsupport::EncryptedChart(testsupport::ChartAt({1.0, 2.0, 3.0, 4.0})), 120, false);
    ASSERT_GT(timeline.Count(), 0);
    engine::LogCapture capture;
    const std::vector<uint8_t> noTracks{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 1, 0xE0};
    timeline.RefreshData(CryptoHelper::EnCryptContentFile(noTracks), 120);
    EXPECT_EQ(timeline.Count(), 0);
    EXPECT_TRUE(capture.HasWarning("raw is null or empty!"));
    std::string error;
    EXPECT_FALSE(ChartPlot::Png(timeline, {"test"}, nullptr, error));
    EXPECT_EQ(error, "the timeline is empty");
}

} // namespace
