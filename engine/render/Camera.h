#pragma once
// A view into the scene from its object's Transform: looking along the object's forward (+z)
// with its up (+y), through a perspective or orthographic projection. Before drawing it clears
// to the background gradient of RenderSettings, to its own colour, or only the depth (a camera
// drawn over another). Cameras draw in order of depth; the UI is drawn over the last one.
#include <glm/glm.hpp>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Camera : public Component {
public:
    enum class Projection { Perspective, Orthographic };
    enum class ClearFlags { Gradient, SolidColor, DepthOnly, Nothing };

    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 500.0f;
    ClearFlags clearFlags = ClearFlags::Gradient;
    glm::vec4 backgroundColor{0.12f, 0.12f, 0.18f, 1.0f};
    float depth = 0.0f;

    // Width over height of the screen (engine::Input's screen size).
    static float screenAspect();
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    glm::mat4 projectionMatrix() const { return projectionMatrix(screenAspect()); }
    // Screen pixels (origin bottom left) and, in z, the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The inverse: a screen point at distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
    // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    // Enabled cameras in drawing order (lowest depth first).
    static std::vector<Camera*> allCameras();
};

} // namespace engine
