#pragma once
// Keeps an emitter's particle speed at particleVelocity and, when a scale object is set, pops
// it to scaleTo every frame and eases it back to scaleFrom over scaleDuration (a steady pulse;
// the spectrum only has to exist).
#include "engine/Component.h"

namespace engine {
class ParticleBurst;
class Transform;
} // namespace engine

class SpectrumPartVelZ : public engine::Component {
public:
    engine::ParticleBurst* partEmitter = nullptr;
    int audioChannel = 3;
    float audioSensibility = 0.1f;
    float particleVelocity = 50;
    float scaleFrom = 1;
    float scaleTo = 1;
    float scaleDuration = 0.1f;
    engine::Transform* scaleObject = nullptr;

    void Update() override;
};
