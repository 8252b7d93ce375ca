#pragma once
// Reports every change of the graphics-quality switch: "auto", "low" or "high".
#include "engine/Component.h"

namespace engine {
class VisualState;
}

class GraphictSettingAnalytic : public engine::Component {
public:
    engine::VisualState* qualityVS = nullptr;
    // Call after each change of the switch's look.
    void OnQualityChanged();
    static const char* StatusOf(int state) { return state == 0 ? "auto" : state == 1 ? "low" : "high"; }
};
