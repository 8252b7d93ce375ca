#pragma once
// Something the renderer draws for a UI rectangle: an image or a text label. It takes pointers
// when raycastTarget is set (hit tests only see graphics, like fingers only touch what is
// drawn). Its colour is multiplied by its groups' alpha and by a button's tint when drawn.
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

class Image;
class Label;
class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    // Added with the graphic when the object first wakes; null before.
    RectTransform* rectTransform() const;
    // What kind of graphic this is, without a cast on the UI walk's path.
    virtual const Image* AsImage() const { return nullptr; }
    virtual const Label* AsLabel() const { return nullptr; }

    void Awake() override;
    // Showing or hiding changes the UI's layout.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace engine
