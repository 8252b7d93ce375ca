#pragma once
// Keeps a portrait layout whole on a short window: the rectangle (laid out for the 1920-unit
// tall reference screen) shrinks evenly when its parent is shorter, and stays at full size
// otherwise. Checked each frame, so a resized window follows at the next frame.
#include "engine/Component.h"

namespace engine {
class GameObject;
}

class FitToScreen : public engine::Component {
public:
    float referenceHeight = 1920.0f;
    void Update() override;
    void OnEnable() override { Update(); }
};

// A child of `screen` named "Content", 1080 x 1920 at its centre, that fits the screen.
engine::GameObject* MakeFittedContent(engine::GameObject* screen);
