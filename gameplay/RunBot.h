#pragma once
// A player for tests and demos: it looks at where the ball's next platform will stand when the
// ball comes down on it and steers toward it as a person would, reacting a little late and
// aiming a little off. It steers with a finger: it holds a touch down and drags it sideways
// through the injected input, so the drag steering turns its finger into the steering target.
// Without injected input it writes the steering target itself.
#include <deque>
#include <functional>
#include <random>

#include "engine/Component.h"

class BallControl;
class FloatAsset;
namespace engine {
class HeadlessInput;
}

class RunBot : public engine::Component {
public:
    BallControl* ball = nullptr;
    FloatAsset* steering = nullptr; // the steering target the drag writes
    // Where platform `index` stands sideways at game time `atTime`.
    std::function<float(int index, float atTime)> platformX;
    // The finger, and how far the steering target moves per screen width of drag.
    engine::HeadlessInput* touches = nullptr;
    float dragSensitivity = 1;
    float reactionDelay = 0.12f; // seconds between seeing a platform move and following it
    float aimNoise = 0.05f;      // spread of the aim, world units
    // From this platform on the bot steers beside the platform ahead (a test of a miss); -1: never.
    int giveUpAtPlatform = -1;
    static constexpr float MissOffset = 2.5f; // world units to the side of the platform

    void Seed(unsigned seed) { rng.seed(seed); }
    void Update() override;

private:
    void SteerTo(float x);

    struct Sighting {
        float time;
        float x;
    };
    std::deque<Sighting> seen;
    std::mt19937 rng{12345};
    int aimedAt = -1;
    float aimOffset = 0;
    bool fingerDown = false;
    bool anchored = false;
    float fingerStartX = 0, steeringAtPress = 0;
};
