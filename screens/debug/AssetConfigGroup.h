#pragma once
// The tuning panel's list: before its first frame every group builds its button and controls
// under this object, in order. The shown rows are stacked from the top each frame, and the
// object's height follows them, so a scroll area around it scrolls when they are taller than
// the window.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "screens/debug/VariableGroup.h"

class AssetConfigGroup : public engine::Component {
public:
    std::string groupButton = "Editor_GroupButton"; // the group button's template
    std::vector<VariableGroup> groups;

    void Start() override;
    void LateUpdate() override { Stack(); }
    // Places the active rows one under the other; returns the height they take.
    float Stack();

    static constexpr float RowGap = 12.0f;
};
