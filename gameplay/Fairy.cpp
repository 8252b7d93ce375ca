#include "gameplay/Fairy.h"

#include "assets/FloatAsset.h"

void Fairy::UpdateAnim(float status, float flyTime) {
    // The thresholds are read each time: remote tuning may change them mid-run.
    const float up = ValueOf(limitUp), down = ValueOf(limitDown), swing = ValueOf(delaySwing);
    if (status == 0)
        currentState = State::Idle;
    else if (status > 0 && status <= up)
        currentState = State::FlyUp;
    else if (status > up && status < down && flyTime >= swing)
        currentState = State::Swing;
    else if (status > down)
        currentState = State::FlyDown;
    anim = static_cast<int32_t>(currentState);
}
