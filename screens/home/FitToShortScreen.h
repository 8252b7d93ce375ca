#pragma once
// Keeps a full-screen object (a screen, a popup) whole on a window too short for its layout (a
// landscape window): below `designHeight` canvas units it is shown smaller, still covering the
// whole canvas, instead of running off the top and bottom. Put it on an object stretched over
// its canvas, directly under the canvas object.
#include "engine/Component.h"

class FitToShortScreen : public engine::Component {
public:
    float designHeight = 1920.0f;

    // Fits to the present canvas; true when the scale changed. Runs each frame by itself.
    bool Fit();
    float scale() const { return applied; }
    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }

private:
    float fittedFor = -1.0f;
    float applied = 1.0f;
};
