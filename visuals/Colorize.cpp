/*
 * Moves a stored colour pair toward the target asset's pair each frame and hands the result to the
 * render settings and the sprite lists. Without a target asset nothing is touched, the fog switch
 * included.
 */
#include "visuals/Colorize.h"

#include <algorithm>

#include "assets/Color2Asset.h"
#include "engine/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace {

Color Lerp(const Color& from, const Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

glm::vec4 Vec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

void Tint(const std::vector<engine::SpriteRenderer*>& sprites, const Color& c) {
    for (engine::SpriteRenderer* s : sprites)
        if (s) s->color = glm::vec4(c.r, c.g, c.b, s->color.w);
}

} // namespace

void Colorize::Update() {
    if (!color2Color) return;
    const Color2 target = color2Color->Value();
    const float t = engine::Time::deltaTime();
    engine::RenderSettings& look = engine::RenderSettings::Current();

    current.Top = Lerp(current.Top, target.Top, t);
    Tint(top, current.Top);
    look.fog = true;
    look.fogColor = Vec(current.Top);
    look.backgroundTop = Vec(current.Top);

    current.Bottom = Lerp(current.Bottom, target.Bottom, t);
    Tint(bottom, current.Bottom);
    look.backgroundBottom = Vec(current.Bottom);
}
