#pragma once
// A flat picture in the world: a sprite of the atlas by name (empty: a plain quad), tinted, of a
// given size in world units, centred on the object. It lies in the object's XY plane, or turns
// to face the camera when billboard is set. Drawn unlit and blended, after the opaque meshes.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f};
    bool billboard = false;
    bool flipX = false;
    bool flipY = false;
    bool fog = true;
    int sortingOrder = 0; // among sprites at the same distance, higher on top

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<SpriteRenderer*>& All();
};

} // namespace engine
