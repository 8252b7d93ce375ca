#pragma once
// One popup the screen manager shows and hides: the popup state that shows it, its object, and
// the transform scaled in and out (none: it appears and goes at once; it lies in the popup's
// object, so it goes with it).
#include "assets/PopupState.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {
class Transform;
}

struct Popup {
    PopupState state = PopupState::None;
    // Null once the object is gone; the entry is then skipped.
    engine::Ref<engine::GameObject> popup;
    engine::Transform* tweenObject = nullptr;
    // Set while its scale-out runs; showing it again then turns the tween round.
    bool hiding = false;
};
