// The clocks: the simulated one is exact and deterministic; the runtime reset starts afresh.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

class TimeTest : public testsupport::FreshRuntime {};

TEST_F(TimeTest, SimulatedClockAdvancesByItsStepScaledForGameTime) {
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_TRUE(Time::IsSimulated());
    Time::UseSimulatedClock(0.25);
    Engine::RunFrames(2);
    Time::SetTimeScale(2);
    Engine::Step();
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.75f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.75f);

    // A hitch counts as the longest frame allowed in game time, but fully in real time.
    Time::SetTimeScale(1);
    Time::UseSimulatedClock(2.0);
    Engine::Step();
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.75f);

    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // RunSeconds counts real time.
    Time::UseSimulatedClock(0.1);
    int before = Time::frameCount();
    Engine::RunSeconds(1.0);
    EXPECT_EQ(Time::frameCount() - before, 10);
}

TEST_F(TimeTest, RealClockKeepsRealTimeContinuous) {
    Time::UseSimulatedClock(1.0);
    Engine::RunFrames(3);
    Time::UseRealClock();
    EXPECT_GE(Time::realtimeSinceStartupAsDouble(), 3.0);
    Engine::Step();
    EXPECT_GE(Time::unscaledDeltaTime(), 0.0f);
    EXPECT_LT(Time::unscaledDeltaTime(), 1.0f);

    Runtime::Reset();
    EXPECT_TRUE(Time::IsSimulated());
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::realtimeSinceStartup(), 0.0f);
}

} // namespace
