#pragma once
// One opacity and one input switch for a whole subtree. alpha multiplies down the hierarchy
// (a group at 0.5 inside one at 0.5 draws at 0.25). interactable false makes every button,
// toggle and slider below it ignore presses (the press is still taken, so nothing behind gets
// it); blocksRaycasts false lets pointers pass through the subtree to whatever lies behind.
// ignoreParentGroups starts a fresh chain at this group.
#include "engine/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Awake() override;
    // Showing or hiding changes the UI's layout.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace engine
