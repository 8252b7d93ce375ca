#pragma once
// One graphic as the renderer draws it: the UI walk (Ui::BuildDrawList) lists them in draw
// order, back to front, with everything resolved: the screen rectangle, the final colour (the
// graphic's colour times its control's tint, alpha times its groups' alpha) and the clip.
#include <glm/vec4.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

class GameObject;
class Graphic;
class Image;
class Label;
class RectTransform;

struct UiDrawItem {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    const Image* image = nullptr; // exactly one of image and label is set
    const Label* label = nullptr;
    UiRect screenRect;
    glm::vec2 scale{1.0f}; // screen pixels per canvas unit here (font sizes, slice borders)
    glm::vec4 color{1.0f};
    bool clipped = false; // when set, draw only inside clipRect
    UiRect clipRect;
    // Takes pointers: a raycast target not under a group that lets them pass.
    bool hittable = false;
    int canvasOrder = 0;
};

} // namespace engine
