/*
 * Links a graphic to its object's RectTransform on waking and reports a UI change when shown or
 * hidden.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Awake() {
    RequireRect(*this).graphic = this;
}

void Graphic::OnEnable() {
    Transform::NoteUiChange();
}

void Graphic::OnDisable() {
    Transform::NoteUiChange();
}

void Graphic::OnDestroy() {
    // A graphic that woke later may hold the link by now; keep it then.
    if (auto* rt = rectTransform(); rt && rt->graphic == this) rt->graphic = nullptr;
}

} // namespace engine
