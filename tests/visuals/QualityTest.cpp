// Quality presets and calibration: what each preset switches in the renderer, the HD factor,
// and what a measured frame rate leaves behind.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/DynamicResolutionUpdater.h"
#include "visuals/QualityInfo.h"
#include "visuals/ResolutionUpdate.h"
#include "visuals/Ruvo_Quality.h"

namespace {

// Runs each test on a simulated 1080x1920 screen at 60 frames per second. At that width the HD
// factor is 720 / 1080, about 0.667, which many of the expected numbers build on.
class Quality : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Input::SetSource(&input);
        input.SetScreen(1080, 1920, 160);
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        // One frame lets the new screen size take effect before a test reads it.
        engine::Engine::RunFrames(1);
    }
    void TearDown() override {
        // The input is a member of this fixture, so it is detached before it is destroyed with the
        // fixture.
        engine::Input::SetSource(nullptr);
        FreshRuntime::TearDown();
    }
    // The memory size is set before the service exists, so that its first frame already sees it.
    // AllowInit and one frame then let it start.
    Ruvo_Quality* Start(int64_t memory = 4096) {
        Ruvo_Quality::shared().memoryMB = memory;
        Ruvo_Quality* quality = engine::GameObject::Create("quality")->AddComponent<Ruvo_Quality>();
        Ruvo_Quality::AllowInit();
        engine::Engine::RunFrames(1);
        return quality;
    }
    float Percent() { return AssetRegistry::Get<FloatAsset>("quality.resolution.percent")->Value(); }
    // Runs frames of the given length until the calibration ends.
    void Calibrate(Ruvo_Quality* quality, double frameSeconds) {
        // The clock is changed before the calibration starts, so each measured frame has the
        // wanted length.
        engine::Time::UseSimulatedClock(frameSeconds);
        Ruvo_Quality::AutoQuality();
        // The bound of 5000 makes a calibration that never ends fail instead of hanging. The
        // ASSERT returns from this helper only.
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return !quality->calibrating(); }, 5000));
    }
    engine::HeadlessInput input;
};

// The factor is 720 / width but at most 1: 1440 gives 0.5, and a 480-pixel screen is not scaled
// up.
TEST_F(Quality, HDScaleKeepsTheRenderAtMost720PixelsWide) {
    struct Case {
        int width;
        float hd;
    } cases[] = {{1080, 720.0f / 1080.0f}, {720, 1.0f}, {480, 1.0f}, {1440, 0.5f}};
    for (const Case& c : cases) {
        // The framework has already called SetUp and will call TearDown at the end, so tearing
        // down first keeps the calls in pairs.
        TearDown(); // a fresh runtime for each screen
        SetUp();
        input.SetScreen(c.width, c.width * 16 / 9, 160);
        engine::Engine::RunFrames(1);
        EXPECT_FLOAT_EQ(ResolutionUpdate::HDScale(), c.hd) << c.width;
    }
}

TEST_F(Quality, TheAutomaticPresetFirstRendersAt720PixelsWideAndAPresetSwitchesTheRenderer) {
    Start();
    EXPECT_EQ(ResolutionUpdate::currentResolution().x, 720);
    EXPECT_TRUE(engine::RenderSettings::Current().shadows);
    EXPECT_EQ(engine::RenderSettings::Current().targetFrameRate, 60);

    // Writing the index is enough to switch the preset; the checks below run without another
    // frame.
    AssetRegistry::Get<IntAsset>("quality.index")->Value(1); // the low preset
    // A reference to the live settings, so the checks after the next preset see the new values.
    const engine::RenderSettings& rs = engine::RenderSettings::Current();
    EXPECT_FALSE(rs.shadows);
    EXPECT_FALSE(rs.particles);
    EXPECT_FALSE(rs.fog);
    EXPECT_EQ(rs.targetFrameRate, 30);
    EXPECT_FLOAT_EQ(rs.shadowDistance, 20.0f);
    // 0.7 of the HD width, about 504 pixels. The float product is written out because rounding
    // before ceil could shift the result by one.
    EXPECT_EQ(ResolutionUpdate::currentResolution().x,
              static_cast<int>(std::ceil(0.7f * 720.0f / 1080.0f * 1080)));
    EXPECT_EQ(engine::Prefs::GetInt("ruvo.quality.level"), 1);

    AssetRegistry::Get<IntAsset>("quality.index")->Value(3);
    EXPECT_TRUE(rs.shadows);
    EXPECT_EQ(rs.shadowResolution, 2048);
    EXPECT_EQ(Ruvo_Quality::shared().antiAliasSamples, 4);
}

TEST_F(Quality, CalibrationFromMeasuredFrameTimes) {
    // A rate of 20 is counted as 30, the lowest average. Memory decides the shadows, not speed: 35
    // frames per second with 1024 MB turns them off, while the slower 20 with 4096 MB keeps them.
    struct Case {
        double frameSeconds;
        int64_t memory;
        float average;
        float scale;
        float percent; // with HDScale 1 (a 720-pixel screen)
        int shadows;
    } cases[] = {
        {1.0 / 60.0, 4096, 60.0f, 1.0f, 1.0f, 1},
        {1.0 / 50.0, 4096, 50.0f, 0.9f, 0.9f, 1},
        {1.0 / 35.0, 1024, 35.0f, 0.8f, 0.8f, 0},
        {1.0 / 20.0, 4096, 30.0f, 0.8f, 0.8f, 1},
    };
    for (const Case& c : cases) {
        // The reset clears the previous case, so input, screen and clock are set up again before
        // the service starts.
        engine::Runtime::Reset();
        engine::Input::SetSource(&input);
        input.SetScreen(720, 1280, 160);
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        engine::Engine::RunFrames(1);
        Ruvo_Quality* quality = Start(c.memory);
        Calibrate(quality, c.frameSeconds);
        EXPECT_NEAR(quality->lastAverageFps, c.average, 0.01f) << c.frameSeconds;
        EXPECT_NEAR(quality->lastScale, c.scale, 0.001f) << c.frameSeconds;
        EXPECT_NEAR(Percent(), c.percent, 0.001f) << c.frameSeconds;
        EXPECT_EQ(AssetRegistry::Get<IntAsset>("quality.shadow.resolution")->Value(), c.shadows);
        // The default of -1 tells a value that was never stored from a stored 0.
        EXPECT_EQ(engine::Prefs::GetInt("ruvo.quality.shadowResolution", -1), c.shadows);
    }
}

TEST_F(Quality, ANeverEndingFastMachineEndsWithTheFullHDScaleAndTheFloorIs70Percent) {
    Ruvo_Quality* quality = Start();
    Calibrate(quality, 1.0 / 120.0); // every frame at 60 or more: ends after 600 fast frames
    EXPECT_FLOAT_EQ(quality->lastAverageFps, 60.0f);
    EXPECT_FLOAT_EQ(Percent(), 720.0f / 1080.0f);

    // With HDScale 2/3 a slow machine is held at 0.7, not 0.8 x 2/3.
    Calibrate(quality, 1.0 / 35.0);
    EXPECT_FLOAT_EQ(Percent(), 0.7f);
    // The stored value is the one after the floor was applied.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("ruvo.quality.resolutionPercent"), 0.7f);
}

TEST_F(Quality, TheLoadingScreenCanEndACalibrationAndAMissingServiceIsReported) {
    engine::LogCapture log;
    // No service exists yet, so the call can only warn.
    Ruvo_Quality::AutoQuality();
    EXPECT_TRUE(log.HasWarning("Ruvo_Quality Instance not found!"));
    Ruvo_Quality* quality = Start();
    Ruvo_Quality::AutoQuality();
    // Ten frames are too few to end a calibration, so the flag below is what ends it.
    engine::Engine::RunFrames(10);
    EXPECT_TRUE(quality->calibrating());
    Ruvo_Quality::shared().forceEndCalibrate = true;
    engine::Engine::RunFrames(2);
    EXPECT_FALSE(quality->calibrating());
    // The text stops before the number after highCount, so the count of fast frames is left open.
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Info,
        "Calibrating: shadowResolution: 1 screenScale: 0.8 : fps 40 -->  lowCount :0  highCount :"));
}

TEST_F(Quality, DynamicResolutionStepsWithTheFrameRate) {
    auto* fps = AssetRegistry::Get<IntAsset>("quality.fps");
    auto* updater = engine::GameObject::Create("dyn")->AddComponent<DynamicResolutionUpdater>();
    updater->fps = fps;
    // The frame rate is written by hand, so the updater reacts to this number and not to the
    // simulated clock.
    fps->Value(40);
    engine::Engine::RunSeconds(2.0); // the start delay
    EXPECT_FLOAT_EQ(updater->minResolutionWidthScale, 720.0f / 1080.0f);
    // The extra 0.05 s keeps the check clear of the moment of the step. At 0.8 the picture is
    // about 864x1536.
    engine::Engine::RunSeconds(2.05);
    EXPECT_NEAR(updater->currentHeightScale, 0.8f, 1e-5);
    EXPECT_EQ(ResolutionUpdate::currentResolution(),
              glm::ivec2(std::ceil(0.8f * 1080), std::ceil(0.8f * 1920)));
    // The rate is still 40, but the scale stops at the minimum of 720 / 1080 instead of falling
    // further.
    engine::Engine::RunSeconds(5);
    EXPECT_NEAR(updater->currentWidthScale, 720.0f / 1080.0f, 1e-5);
    // At 53 the scale climbs again, by 0.3 in three seconds, from about 0.667 to 0.967.
    fps->Value(53);
    engine::Engine::RunSeconds(3);
    EXPECT_NEAR(updater->currentHeightScale, 720.0f / 1080.0f + 0.3f, 1e-5);
    fps->Value(58); // fast enough and fine enough: no more steps
    engine::Engine::RunSeconds(3);
    EXPECT_NEAR(updater->currentHeightScale, 720.0f / 1080.0f + 0.3f, 1e-5);
}

} // namespace
