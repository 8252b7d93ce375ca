#pragma once
// Base of the controls a finger works (buttons, toggles, sliders): an interactable flag, the
// look state the renderer shows (normal, highlighted while a finger is over it, pressed,
// disabled), and the tint of each state, which multiplies the colour of the graphic on the same
// object. A control is interactable only when it and every canvas group above it are.
#include <glm/vec4.hpp>

#include "engine/ui/PointerHandler.h"

namespace engine {

class Selectable : public PointerHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // The colour of the current state.
    glm::vec4 tint() const;

    unsigned pointerEvents() const override;
    void OnPointerEnter(const PointerEventData&) override { hovered = true; }
    void OnPointerExit(const PointerEventData&) override { hovered = false; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override { pressed = false; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool hovered = false;
    bool pressed = false;
};

} // namespace engine
