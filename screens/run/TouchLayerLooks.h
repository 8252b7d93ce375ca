#pragma once
// The drawn look of the run's touch layers: the hold screen says "Paused" and the wait-for-revive
// screen "Ready?", each over a ring that breathes where the finger goes; the first run ever adds
// a hint to steer, with a dot sliding left and right (shown in FirstTime_Tutorial only).
//   MainScreens screens = BuildMainScreens(root);
//   DressRunTouchLayers(screens);              // before screens.Finish()
#include "engine/Component.h"

struct MainScreens;

// Breathes its object's size (the ring) or slides it sideways (the steering dot).
class TouchHint : public engine::Component {
public:
    float slide = 0; // canvas units to each side; 0 breathes instead
    float periodSeconds = 1.6f;
    void Update() override;
    void OnEnable() override { phase = 0; }

private:
    float phase = 0;
};

void DressRunTouchLayers(MainScreens& screens);
