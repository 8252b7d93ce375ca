#pragma once
// A control that does something when tapped: onClick runs on a click (press and release on
// the button without dragging away) while the button is interactable.
//   auto* play = object->AddComponent<Button>();
//   play->onClick.Add(this, &Menu::OnPlay);
// Tests press it by name through the pointer routing: engine::Ui::Press("Play").
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClick; }
    void OnPointerClick(const PointerEventData&) override;
};

} // namespace engine
