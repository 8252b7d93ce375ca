// A focus loss in the middle of a run, through the whole game in this process: the screen manager
// holds the run (the hold screen, the music and the ball's clock stopped), the touch on the hold
// screen resumes it, and from then on the music plays and the ball's clock runs with the music as
// it is heard, within about a frame.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "app/PlayScene.h"
#include "audio/AudioWrapper.h"
#include "engine/Application.h"
#include "engine/ui/Ui.h"
#include "gameplay/BallControl.h"
#include "tests/app/WholeGameFixture.h"

namespace {

using RunHold = wholegame::WholeGame;

TEST_F(RunHold, AfterAFocusLossTheTouchResumesTheMusicWithTheBallsClockInStep) {
    enum class Phase { Playing, Held, Resumed } phase = Phase::Playing;
    int64_t heldAt = -1, resumedAt = -1;
    float clockAtHold = 0;
    std::vector<double> errors; // the ball's clock against the music heard, seconds
    int heldFrames = 0, silentAfterResume = 0;
    GameOptions options;
    options.onRunFrame = [&](const PlayScene& scene, int64_t frame) {
        const float clock = ValueOf(scene.ball->currentTime);
        switch (phase) {
        case Phase::Playing:
            if (State() == GameState::Play && ValueOf(scene.ball->currentNote) >= 10) {
                engine::Application::SetFocused(false);
                phase = Phase::Held;
                heldAt = frame;
                clockAtHold = clock;
            }
            break;
        case Phase::Held:
            heldFrames += State() == GameState::Hold_Tutorial && !scene.music->IsPlaying() ? 1 : 0;
            EXPECT_FLOAT_EQ(clock, clockAtHold) << "the ball waits with the music";
            if (frame == heldAt + 60) {
                engine::Application::SetFocused(true);
                EXPECT_TRUE(engine::Ui::Press("UI_HoldTutorial"));
                phase = Phase::Resumed;
                resumedAt = frame;
            }
            break;
        case Phase::Resumed:
            // The frame of the touch and the next let the device start again; then two seconds.
            if (frame < resumedAt + 2 || frame > resumedAt + 120) break;
            if (!scene.music->IsPlaying()) ++silentAfterResume;
            if (const std::optional<double> error = scene.MusicClockError(true)) errors.push_back(*error);
            break;
        }
    };
    StartAndLoad(std::move(options));
    const RunReport run = game->PlayRun();
    ASSERT_EQ(phase, Phase::Resumed);
    EXPECT_EQ(heldFrames, 60);
    EXPECT_EQ(silentAfterResume, 0);
    EXPECT_GE(errors.size(), 115u);
    double worst = 0;
    for (double e : errors)
        worst = std::max(worst, std::fabs(e));
    EXPECT_LT(worst, 1.5 / 60.0) << "the ball's clock is off the music by " << worst * 1000 << " ms";
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(run.deaths, 0);
}

} // namespace
