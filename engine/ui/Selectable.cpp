/*
 * Decides whether a control takes input and which look it shows. Pointer callbacks only set the
 * hovered and pressed flags; state and tint are derived from them on each call, so nothing has to
 * be refreshed when a canvas group changes. Awake registers the control with its RectTransform,
 * where the UI walk finds it.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        const auto* rt = o->GetComponent<RectTransform>();
        const CanvasGroup* g = rt ? rt->group : nullptr;
        if (!g || !g->isActiveAndEnabled()) continue;
        if (!g->interactable) return false;
        // Comes after the group's own interactable test, so such a group can still disable the
        // control.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // A held finger that slides off shows Normal, and Pressed again on return.
    if (pressed && hovered) return SelectionState::Pressed;
    if (hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

glm::vec4 Selectable::tint() const {
    switch (currentSelectionState()) {
    case SelectionState::Normal:
        return normalColor;
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Disabled:
        return disabledColor;
    }
    return normalColor;
}

unsigned Selectable::pointerEvents() const {
    return PointerEnter | PointerExit | PointerDown | PointerUp;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed = IsInteractable();
}

void Selectable::Awake() {
    RequireRect(*this).selectable = this;
}

void Selectable::OnDisable() {
    // Routing skips disabled handlers, so the exit or up event that normally clears these flags
    // would never arrive.
    hovered = pressed = false;
}

void Selectable::OnDestroy() {
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->selectable == this) rt->selectable = nullptr;
}

} // namespace engine
