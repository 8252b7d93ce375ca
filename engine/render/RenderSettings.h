#pragma once
// Scene-wide look and the renderer's cost knobs, read by the renderer every frame: fog, ambient
// light, the background gradient, and what the quality presets switch (shadows, resolution
// scale, particles, the frame-rate target). One set for the whole game; the runtime reset
// brings the defaults back.
#include <glm/vec4.hpp>

namespace engine {

struct RenderSettings {
    bool fog = true;
    glm::vec4 fogColor{0.55f, 0.62f, 0.85f, 1.0f};
    float fogStart = 25.0f; // linear fog, world units from the camera
    float fogEnd = 80.0f;
    glm::vec4 ambientLight{0.45f, 0.45f, 0.55f, 1.0f};
    // Cleared behind cameras with ClearFlags::Gradient: top of the screen to the bottom.
    glm::vec4 backgroundTop{0.30f, 0.40f, 0.80f, 1.0f};
    glm::vec4 backgroundBottom{0.85f, 0.60f, 0.75f, 1.0f};

    bool shadows = true;
    float shadowDistance = 40.0f; // shadows are drawn this far from the camera
    int shadowResolution = 1024;
    // The 3D scene draws at this fraction of the window's pixels (the UI always at full size).
    float resolutionScale = 1.0f;
    bool particles = true;
    // Frames per second the desktop loop aims at; 0 follows the display (vsync).
    int targetFrameRate = 0;
    bool vSync = true;

    static RenderSettings& Current();
};

} // namespace engine
