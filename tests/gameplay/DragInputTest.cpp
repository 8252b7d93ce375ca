// Steering by dragging: the screen's size factor, the absolute mapping from the finger's travel
// to the steering output, and what lifting, a second finger and the fixed sensitivity do. Driven
// by injected touches on the simulated clock.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "gameplay/DragInput.h"
#include "tests/support/FreshRuntime.h"

namespace {

class DragInputTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        engine::Input::SetSource(&input);
        outputX = AssetRegistry::Create<FloatAsset>("test.steer.x");
        isTouch = AssetRegistry::Create<BoolAsset>("test.is.touch");
        useLimit = AssetRegistry::Create<BoolAsset>("test.use.limit");
        limit = AssetRegistry::Create<FloatAsset>("test.limit");
    }
    void TearDown() override {
        engine::Input::SetSource(nullptr);
        FreshRuntime::TearDown();
    }
    DragInput* Make(float sensitive, float physicSizeFactor) {
        auto* drag = engine::GameObject::Create("Drag")->AddComponent<DragInput>();
        drag->sensitive.constValue = sensitive;
        drag->physicSizeFactor.constValue = physicSizeFactor;
        drag->outputX = outputX;
        drag->isTouch = isTouch;
        drag->useLimitSensitive = useLimit;
        drag->limitSensitive = limit;
        return drag;
    }
    // One frame with the finger at x (pixels) or lifted.
    void Frame(float x) {
        input.MoveTo({x, 500});
        engine::Engine::Step();
    }

    engine::HeadlessInput input;
    FloatAsset* outputX = nullptr;
    BoolAsset* isTouch = nullptr;
    BoolAsset* useLimit = nullptr;
    FloatAsset* limit = nullptr;
};

TEST_F(DragInputTest, ScreenFactorComesFromTheShortSideInInches) {
    struct Case {
        int width, height;
        float dpi, factor;
        const char* line;
    };
    const std::vector<Case> cases = {
        {1080, 1920, 440, 0.99926f, "Screen factor: 0.99926"},
        {1920, 1080, 220, 1.99852f, nullptr}, // landscape: the short side is still 1080
        {1080, 1920, 0, 1.0f, "Unsupported screen - not enough info!"},
    };
    for (const Case& c : cases) {
        input.SetScreen(c.width, c.height, c.dpi);
        engine::Engine::Step(); // the screen reaches the input
        engine::LogCapture capture;
        DragInput* drag = Make(1, 1);
        engine::Engine::Step();
        EXPECT_NEAR(drag->screenFactor, c.factor, 1e-4f) << c.width << "x" << c.height << "@" << c.dpi;
        if (c.dpi == 0) {
            EXPECT_EQ(capture.Warnings(), std::vector<std::string>{c.line});
        } else if (c.line) {
            EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Screen factor: 0.999")) << c.line;
        }
        // Full size factor: the sensitivity scales with the screen.
        EXPECT_NEAR(drag->currentSensitive(), c.factor, 1e-4f);
    }
}

TEST_F(DragInputTest, TheOutputIsTheStartValuePlusTheTravelInScreenWidths) {
    input.SetScreen(1000, 2000, 160);
    DragInput* drag = Make(2, 0);
    outputX->Value(0.5f);
    engine::Engine::Step();

    input.Press({600, 500});
    engine::Engine::Step();
    EXPECT_EQ(drag->dragPhase, DragInput::Phase::Start);
    EXPECT_TRUE(isTouch->Value());
    Frame(350); // a quarter of the width to the left; the output first moves now
    EXPECT_EQ(drag->dragPhase, DragInput::Phase::Update);
    EXPECT_NEAR(outputX->Value(), 0.0f, 1e-6f); // 0.5 − 0.25 × 2
    Frame(850);
    EXPECT_NEAR(outputX->Value(), 1.0f, 1e-6f); // absolute: from the start, not from the last frame
    EXPECT_NEAR(drag->dragDelta.x, 0.25f, 1e-6f);

    // A second finger is ignored.
    input.Press({100, 100}, 1);
    engine::Engine::Step();
    EXPECT_NEAR(outputX->Value(), 1.0f, 1e-6f);
    input.Release(1);

    // Lifting keeps the output; the next drag continues from it.
    input.Release();
    engine::Engine::RunFrames(2); // an ended touch is still listed in the frame it ends
    EXPECT_EQ(drag->dragPhase, DragInput::Phase::None);
    EXPECT_FALSE(isTouch->Value());
    EXPECT_NEAR(outputX->Value(), 1.0f, 1e-6f);
    input.Press({200, 500});
    engine::Engine::Step();
    EXPECT_NEAR(outputX->Value(), 1.0f, 1e-6f); // touch-down only records the start
    Frame(100);
    EXPECT_NEAR(outputX->Value(), 0.8f, 1e-6f);
}

TEST_F(DragInputTest, SwitchingToTheFixedSensitivityRestartsTheDrag) {
    input.SetScreen(1000, 2000, 160);
    DragInput* drag = Make(2, 0);
    limit->Value(4);
    engine::Engine::Step();
    input.Press({500, 500});
    engine::Engine::Step();
    Frame(600);
    EXPECT_NEAR(outputX->Value(), 0.2f, 1e-6f);

    useLimit->Value(true);
    EXPECT_EQ(drag->dragPhase, DragInput::Phase::None);
    Frame(700); // a new start at 700 from the output 0.2
    EXPECT_NEAR(outputX->Value(), 0.2f, 1e-6f);
    Frame(750);
    EXPECT_NEAR(outputX->Value(), 0.4f, 1e-6f); // 0.2 + 0.05 × 4

    drag->ForceEnd();
    EXPECT_EQ(outputX->Value(), 0.0f);
    EXPECT_EQ(drag->dragPhase, DragInput::Phase::None);
}

} // namespace
