// The window's presentation lead: the median time from a frame's start to its presentation over
// the last frames, plus one refresh only where the display waits for one; the audio device reads
// it while the lead lives.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/PresentationLead.h"
#include "engine/audio/AudioDevice.h"

namespace {

struct LeadCase {
    std::string name;
    int refreshHz;
    std::vector<double> frameMs; // each frame's time from its start to its presentation
    double expectedMs;
};

const double kRefresh60Ms = 1000.0 / 60;

} // namespace

TEST(PresentationLeadTest, MedianFrameTimeAndOneRefreshOnlyWhereTheDisplayHasOne) {
    const std::vector<double> eights(5, 8.0);
    std::vector<double> slowThenFast(40, 30.0);
    slowThenFast.insert(slowThenFast.end(), 16, 8.0);
    const std::vector<LeadCase> cases = {
        {"no frame yet, display shows at once", 0, {}, 0.0},
        {"no frame yet, 60 Hz", 60, {}, kRefresh60Ms},
        {"8 ms frames, display shows at once", 0, eights, 8.0},
        {"8 ms frames, 60 Hz", 60, eights, 8.0 + kRefresh60Ms},
        {"outliers do not move the median", 0, {8, 8, 50, 8, 8, 40, 8}, 8.0},
        {"only the last 31 frames count", 0, slowThenFast, 8.0},
    };
    for (const LeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            PresentationLead lead(c.refreshHz);
            auto at = PresentationLead::Clock::time_point{};
            for (double ms : c.frameMs) {
                lead.FrameStarted(at);
                at += std::chrono::duration_cast<PresentationLead::Clock::duration>(
                    std::chrono::duration<double, std::milli>(ms));
                lead.FramePresented(at);
                at += std::chrono::milliseconds(1); // the wait before the next frame is not drawing
            }
            EXPECT_NEAR(lead.seconds() * 1000, c.expectedMs, 0.01);
            EXPECT_DOUBLE_EQ(engine::AudioDevice::PresentationLead(), lead.seconds());
        }
        EXPECT_EQ(engine::AudioDevice::PresentationLead(), 0.0);
    }
}
