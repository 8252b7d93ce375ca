#pragma once
// An object that swells on the beat of one spectrum bin, checked 60 times a second: on a beat
// its scale jumps to maxScale × scaleFactor, otherwise it eases toward minScale × scaleFactor by
// the frame time ÷ lerpTime. The transform is written only when the scale changes.
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {
class Transform;
}

class SpectrumSize : public engine::Component {
public:
    engine::Transform* scaleTarget = nullptr;
    int audioChannel = 4;
    float audioSensibility = 0.15f;
    glm::vec3 maxScale{1.5f};
    glm::vec3 minScale{1.0f};
    float scaleFactor = 1;
    float lerpTime = 5;

    // A new base size: the object jumps to minScale × fs.
    void Reset(float fs);
    void Awake() override;

private:
    engine::Task Pulse();
    void Step();
    glm::vec3 ls{1.0f};
};
