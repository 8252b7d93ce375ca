#pragma once
// A word that pops up where something happened ("Perfect" over a platform landed on dead
// centre): each time its object is shown the label on the same object rises by `rise` world
// units over `lifetime` seconds of game time, fading out, then stays hidden until shown again.
//
//   auto* label = cue->AddComponent<engine::TextLabel3D>();  label->text = "Perfect";
//   cue->AddComponent<RisingCue>();                          // shown with its parent's effect
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {
class TextLabel3D;
}

class RisingCue : public engine::Component {
public:
    float lifetime = 0.6f; // seconds
    float rise = 0.8f;     // world units

    void OnEnable() override;
    void Update() override;

private:
    struct State {
        engine::TextLabel3D* label = nullptr;
        glm::vec3 start{0.0f};
        float startAlpha = 1.0f;
        float age = 0.0f;
        bool started = false;
    } state;
};
