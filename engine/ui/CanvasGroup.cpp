/*
 * Links a group to its object's RectTransform on waking and reports a UI change when shown or
 * hidden.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasGroup::Awake() {
    RequireRect(*this).group = this;
}

void CanvasGroup::OnEnable() {
    Transform::NoteUiChange();
}

void CanvasGroup::OnDisable() {
    Transform::NoteUiChange();
}

void CanvasGroup::OnDestroy() {
    // Leave the link alone if another group has replaced this one.
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->group == this) rt->group = nullptr;
}

} // namespace engine
