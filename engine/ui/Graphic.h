#pragma once
// Something the renderer draws for a UI rectangle: an image or a text label. It takes pointers
// when raycastTarget is set (hit tests only see graphics, like fingers only touch what is
// drawn). Its colour is multiplied by its groups' alpha and by a button's tint when drawn.
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    RectTransform& rectTransform() const { return *rectValue; }

    void Awake() override;
    void OnDestroy() override;

private:
    RectTransform* rectValue = nullptr;
};

} // namespace engine
