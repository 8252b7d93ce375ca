#pragma once
// The on-screen frame counter: while switched on it shows frames per second of real time.
#include "engine/Component.h"

class BoolAsset;
namespace engine {
class Label;
}

class FPS : public engine::Component {
public:
    engine::Label* txtFps = nullptr;
    float updateEverySecs = 1.0f;
    BoolAsset* activeFPS = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The last figure shown.
    double shown() const { return lastFps; }

private:
    void OnActive(bool active);
    bool counting = false;
    int frames = 0;
    double since = 0;
    double lastFps = 0;
};
