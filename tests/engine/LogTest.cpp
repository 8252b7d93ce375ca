/*
 * Checks that a live LogCapture collects messages whichever of the two threads logs them, and that
 * a settings override wins until Runtime::Reset drops it.
 */
#include <gtest/gtest.h>
#include <thread>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "tests/support/FreshRuntime.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

class LogTest : public testsupport::FreshRuntime {};

TEST_F(LogTest, CaptureSeesExactTextsFromEveryThread) {
    LogCapture capture;
    Log::Warning("Callback should not be null!");
    // The join ensures the message has been logged before the checks run.
    std::thread([] { Log::Error("from another thread"); }).join();
    EXPECT_TRUE(capture.HasWarning("Callback should not be null!"));
    // Without the exclamation mark there is no match: HasWarning compares whole texts, not parts.
    EXPECT_FALSE(capture.HasWarning("Callback should not be null"));
    EXPECT_TRUE(capture.Has(LogLevel::Error, "from another thread"));
    // The error from the thread does not count as a warning.
    EXPECT_EQ(capture.Warnings().size(), 1u);
}

TEST_F(LogTest, SettingsOverrideWinsAndResets) {
    EXPECT_EQ(engine::Settings::EnvironmentName("content.password"), "ORBALO_CONTENT_PASSWORD");
    engine::Settings::Override("some.key", "value");
    EXPECT_EQ(engine::Settings::GetOr("some.key", "x"), "value");
    engine::Runtime::Reset();
    EXPECT_EQ(engine::Settings::GetOr("some.key", "x"), "x");
    EXPECT_EQ(engine::Settings::Get("content.password")->size(), 22u);
}
