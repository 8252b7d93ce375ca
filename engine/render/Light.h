#pragma once
// The scene's directional light (the sun): shines along its object's forward with a colour and
// an intensity, and casts shadows when both it and RenderSettings allow them. The renderer uses
// the first enabled light.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec4 color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;

    // World direction the light travels in.
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
    static Light* main();
    static const std::vector<Light*>& All();
};

} // namespace engine
