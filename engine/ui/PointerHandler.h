#pragma once
// A component that takes pointer events from the UI's pointer routing. Derive from it, say in
// pointerEvents() which events you want, and override those methods. An event goes to the
// nearest object, from the one hit upwards, that has a handler wanting it, and there to every
// such handler in the order they were added; enter and exit go to every object the pointer
// comes into or leaves. Order for a tap: enter, down, up, click, exit (a finger
// that lifts leaves). Once a finger has moved past the drag threshold, the nearest drag
// handler gets begin-drag, drag each frame it moves, and end-drag; the press is then released
// without a click.
#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int fingerId = 0;
    glm::vec2 position{0.0f};      // screen pixels, origin at the bottom left
    glm::vec2 delta{0.0f};         // since the previous frame
    glm::vec2 pressPosition{0.0f}; // where the finger went down
    GameObject* hit = nullptr;     // topmost UI object under the finger, or null
    bool dragging = false;
};

enum PointerEvents : unsigned {
    PointerEnter = 1u << 0,
    PointerExit = 1u << 1,
    PointerDown = 1u << 2,
    PointerUp = 1u << 3,
    PointerClick = 1u << 4,
    // Told at press to the handler that would take a drag (a scroll area stops gliding).
    InitializePotentialDrag = 1u << 5,
    // A drag handler gets begin-drag, drag and end-drag.
    Drag = 1u << 6,
};

class PointerHandler : public Component {
public:
    virtual unsigned pointerEvents() const = 0;

    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnInitializePotentialDrag(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

} // namespace engine
