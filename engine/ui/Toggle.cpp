/*
 * Flips an on/off value on a click and switches the checkmark object to match before the listeners
 * of onValueChanged hear of it.
 */
#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"

namespace engine {

void Toggle::isOn(bool value) {
    if (value == on) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    ShowCheckmark();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) isOn(!on);
}

void Toggle::ShowCheckmark() {
    if (GameObject* mark = checkmark.get()) mark->SetActive(on);
}

} // namespace engine
