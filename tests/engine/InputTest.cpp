/*
 * Drives the static Input state from a HeadlessInput, with no window or device. Actions given to
 * the source become visible when Input::BeginFrame runs, so one call stands for one frame, and the
 * order of source calls and frames decides what the checks see.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

class InputTest : public testsupport::FreshRuntime {
protected:
    HeadlessInput source;
    void SetUp() override {
        FreshRuntime::SetUp();
        // Input gets a pointer to a member of the fixture, which keeps ownership.
        Input::SetSource(&source);
    }
};

TEST_F(InputTest, TouchPhasesFollowTheFingerFrameByFrame) {
    source.Press({100, 200});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::pointerPressedThisFrame());

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    source.MoveTo({130, 190});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The movement since the previous frame: 130 - 100 = 30 and 190 - 200 = -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(130, 190));

    source.Release();
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::pointerReleasedThisFrame());
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapsAndKeyTapsAreSeenDownThenUp) {
    source.Tap({5, 5});
    source.TapKey(KeyCode::Escape);
    // Press and release were both queued before this frame, yet they are spread over two, so code
    // that polls once a frame sees both.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, TwoFingersAndScreen) {
    source.SetScreen(720, 1280, 320);
    source.Press({1, 1}, 0);
    source.Press({2, 2}, 1);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::screenWidth(), 720);
    EXPECT_FLOAT_EQ(Input::dpi(), 320);
    source.Release(0);
    Input::BeginFrame();
    // The first frame reports finger 0 as ended and the second drops it. Index 0 then holds finger
    // 1: an index is not a finger id.
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}
