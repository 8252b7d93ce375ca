/*
 * Replays a short rise and fade of the label each time the object is enabled, then disables only
 * the label.
 */
#include "visuals/RisingCue.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/TextLabel3D.h"

void RisingCue::OnEnable() {
    // Captured once, because Update moves the object and fades the label; a later capture could
    // take a half-played state as the start.
    if (!state.started) {
        state.label = gameObject().GetComponent<engine::TextLabel3D>();
        state.start = transform().localPosition();
        if (state.label) state.startAlpha = state.label->color.w;
        state.started = true;
    }
    state.age = 0.0f;
    transform().localPosition(state.start);
    if (state.label) {
        state.label->color.w = state.startAlpha;
        state.label->SetEnabled(true);
    }
}

void RisingCue::Update() {
    if (!state.label || !state.label->enabled()) return;
    state.age += engine::Time::deltaTime();
    const float t = std::clamp(state.age / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
    transform().localPosition(state.start + glm::vec3(0.0f, rise * t, 0.0f));
    // Squaring holds the word visible early on: halfway through, 75% of the alpha remains.
    state.label->color.w = state.startAlpha * (1.0f - t * t);
    if (t >= 1.0f) state.label->SetEnabled(false);
}
