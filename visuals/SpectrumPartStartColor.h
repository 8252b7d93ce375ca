#pragma once
// Particles that change with the beat of one spectrum bin: every frame the emitter's start
// colour and size become beatColor and 2 on a beat, normalColor and 1 otherwise.
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {
class ParticleBurst;
}

class SpectrumPartStartColor : public engine::Component {
public:
    engine::ParticleBurst* partEmitter = nullptr;
    int audioChannel = 3;
    float audioSensibility = 0.1f;
    glm::vec4 beatColor{1, 0, 0, 1};
    glm::vec4 normalColor{0.5f, 0.5f, 0.5f, 1};

    void Update() override;
};
