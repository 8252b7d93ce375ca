/*
 * Keeps a class-wide base and current render size and passes their ratio to the renderer as a
 * scale. The base is read from the screen once and then held, so later changes are measured
 * against the same size.
 */
#include "visuals/ResolutionUpdate.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/render/RenderSettings.h"

namespace {
// What the class remembers; a runtime reset forgets the base.
struct ResolutionState {
    std::optional<glm::ivec2> base;
    std::optional<float> hdScale;
    glm::ivec2 current{0, 0};
};
ResolutionState state;
engine::ResetHook reset([] { state = {}; });
} // namespace

glm::ivec2 ResolutionUpdate::baseResolution() {
    if (!state.base) state.base = glm::ivec2(engine::Input::screenWidth(), engine::Input::screenHeight());
    return *state.base;
}

float ResolutionUpdate::HDScale() {
    if (!state.hdScale) {
        const int width = baseResolution().x;
        // A width of 1080 gives 720 / 1080, about 0.67. Narrower screens, and a width of zero,
        // give 1.
        state.hdScale = width <= 720 || width <= 0 ? 1.0f : 720.0f / static_cast<float>(width);
    }
    return *state.hdScale;
}

void ResolutionUpdate::ChangeResolution(float scale) {
    scale = std::fabs(scale);
    const glm::ivec2 size = baseResolution();
    SetResolution(static_cast<int>(std::ceil(scale * static_cast<float>(size.x))),
                  static_cast<int>(std::ceil(scale * static_cast<float>(size.y))));
}

void ResolutionUpdate::SetResolution(int width, int height) {
    // Sorting the sides makes both orientations equal: 1200 x 540 is stored as 540 x 1200, and
    // against a 1080 x 2400 base the scale becomes 0.5.
    state.current = {std::min(width, height), std::max(width, height)};
    const glm::ivec2 size = baseResolution();
    const int baseWidth = std::min(size.x, size.y);
    engine::RenderSettings::Current().resolutionScale =
        baseWidth > 0 ? static_cast<float>(state.current.x) / static_cast<float>(baseWidth) : 1.0f;
}

glm::ivec2 ResolutionUpdate::currentResolution() {
    return state.current;
}
