#pragma once
// One popup the screen manager shows and hides: the popup state that shows it, its object, and
// the transform scaled in and out (none: it appears and goes at once).
#include "assets/PopupState.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

struct Popup {
    PopupState state = PopupState::None;
    engine::GameObject* popup = nullptr;
    engine::Transform* tweenObject = nullptr;
    // Set while its scale-out runs; showing it again then turns the tween round.
    bool hiding = false;
};
