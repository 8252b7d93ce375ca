#pragma once
// The fairy ball's poses: up while rising, a swing at the top once the jump has lasted a little,
// down for the fall.
#include "gameplay/BallAnim.h"

class FloatAsset;

class Fairy : public BallAnim {
public:
    FloatAsset* limitUp = nullptr;    // progress below which the ball flies up
    FloatAsset* limitDown = nullptr;  // progress above which it flies down
    FloatAsset* delaySwing = nullptr; // seconds before the swing may start

    void UpdateAnim(float status, float flyTime) override;
};
