#pragma once
// Text standing in the world (a score popping over a platform, a song title on the track):
// centred on the object, lines `characterSize` world units high, facing the camera when
// billboard is set, otherwise in the object's XY plane. Drawn unlit and blended.
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class TextLabel3D : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f};
    float characterSize = 0.5f;
    bool billboard = true;
    std::string font; // empty: the default font

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<TextLabel3D*>& All();
};

} // namespace engine
