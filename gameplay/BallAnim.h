#pragma once
// The ball's animation hook: the ball controller tells it every frame how far the present jump
// has gone. The base does nothing; Fairy picks a pose from the progress.
#include <cstdint>

#include "engine/Component.h"

class BallAnim : public engine::Component {
public:
    enum class State : int32_t { Idle = 0, FlyUp = 1, Swing = 2, FlyDown = 3 };

    // The animator's integer parameter "state", read by whoever draws the ball.
    int32_t anim = 0;
    State currentState = State::Idle;

    // status: jump progress 0..1; flyTime: seconds since the jump began.
    virtual void UpdateAnim(float status, float flyTime) {
        (void)status;
        (void)flyTime;
    }
};
