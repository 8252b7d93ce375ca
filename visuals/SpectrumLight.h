#pragma once
// A light that flashes on the beat of one spectrum bin: on a beat its intensity jumps to
// spects[channel] × intensity × threshold, otherwise it eases back toward 1 by lerpTime × the
// frame time.
#include "engine/Component.h"

namespace engine {
class Light;
}

class SpectrumLight : public engine::Component {
public:
    int audioChannel = 4;
    float audioSensibility = 0.15f;
    float intensity = 3;
    float lerpTime = 2;
    engine::Light* lt = nullptr;

    void Awake() override;
    void Update() override;

private:
    float oldIntensity = 1;
};
