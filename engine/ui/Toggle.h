#pragma once
// An on/off switch: a click flips isOn. The checkmark object (optional) is shown while on.
// onValueChanged tells the new value after each change (not for equal writes).
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    bool isOn() const { return on; }
    void isOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Ref<GameObject> checkmark;

    Event<bool> onValueChanged;

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClick; }
    void OnPointerClick(const PointerEventData&) override;
    void OnEnable() override { ShowCheckmark(); }

private:
    void ShowCheckmark();
    bool on = false;
};

} // namespace engine
