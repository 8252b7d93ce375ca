/*
 * Builds left-handed view and projection matrices from the camera's transform and fields, and uses
 * them to map points between the world and the screen. Enabled cameras register themselves in a
 * shared RenderList, and main and allCameras choose from that list, so neither finds a disabled
 * camera.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/render/RenderList.h"

namespace engine {

float Camera::screenAspect() {
    int w = Input::screenWidth(), h = Input::screenHeight();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    glm::vec3 eye = t.position();
    // Left-handed, as the game is authored: looking along +z with +x to the right.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    if (projection == Projection::Orthographic) {
        // Half extents: size 5 at aspect 0.5625 gives h = 5 and w = 2.8125, a view 10 units tall.
        float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // In perspective w is the depth in front of the camera, so a point in the camera's own plane
    // has 0 and is left undivided.
    glm::vec3 ndc = clip.w != 0.0f ? glm::vec3(clip) / clip.w : glm::vec3(clip);
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Input::screenWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Input::screenHeight()), view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 ndc(screen.x / static_cast<float>(std::max(Input::screenWidth(), 1)) * 2.0f - 1.0f,
                  screen.y / static_cast<float>(std::max(Input::screenHeight(), 1)) * 2.0f - 1.0f);
    glm::mat4 inverse = glm::inverse(projectionMatrix());
    glm::vec3 viewPoint;
    if (projection == Projection::Orthographic) {
        // The ndc depth chosen here does not matter, since z is replaced and parallel rays keep x
        // and y.
        glm::vec4 p = inverse * glm::vec4(ndc, 0.0f, 1.0f);
        viewPoint = {p.x, p.y, screen.z};
    } else {
        // A view ray through the pixel, scaled to reach depth z.
        glm::vec4 p = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        glm::vec3 dir = glm::vec3(p) / p.w;
        // dir ends on the far plane, so with that plane at 500 and screen.z = 10 the factor is
        // 0.02.
        viewPoint = dir * (screen.z / dir.z);
    }
    return glm::vec3(glm::inverse(viewMatrix()) * glm::vec4(viewPoint, 1.0f));
}

void Camera::OnEnable() {
    RenderList<Camera>::Add(this);
}
void Camera::OnDisable() {
    RenderList<Camera>::Remove(this);
}

Camera* Camera::main() {
    const auto& all = RenderList<Camera>::All();
    for (Camera* c : all)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

std::vector<Camera*> Camera::allCameras() {
    // Sorts a copy, because main falls back on the first entry of the shared list; the stable sort
    // keeps cameras of equal depth in list order.
    std::vector<Camera*> cameras = RenderList<Camera>::All();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

} // namespace engine
