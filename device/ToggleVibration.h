#pragma once
// The haptics switch: shows look 1 while haptics are on and 0 while off; a tap flips it, keeps
// the setting and reports it.
#include "engine/Component.h"

class BoolAsset;
namespace engine {
class VisualState;
}

class ToggleVibration : public engine::Component {
public:
    BoolAsset* enableHaptics = nullptr;
    engine::VisualState* vs = nullptr;

    void Toggle();
    void OnEnable() override { Refresh(); }

private:
    void Refresh();
};
