#pragma once
// The render resolution: the screen's size when first asked is the base, and the HD factor
// keeps the render at most 720 pixels wide. Changing the resolution scales the 3D scene's pixels
// (the UI stays at full size).
#include <glm/vec2.hpp>

class ResolutionUpdate {
public:
    static glm::ivec2 baseResolution();
    static float HDScale();
    // Renders at |scale| times the base resolution, portrait: the smaller side is the width.
    static void ChangeResolution(float scale);
    // Sets the render size in pixels (portrait order applied), full screen.
    static void SetResolution(int width, int height);
    // The render size last set.
    static glm::ivec2 currentResolution();
};
