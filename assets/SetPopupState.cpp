/*
 * Opening and closing both end in one write to the shared asset; without an asset, a warning names
 * the object instead.
 */
#include "assets/SetPopupState.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

void SetPopupState::OnSetPopupState(PopupState state) {
    if (popupState == nullptr) {
        engine::Log::Warning("SetPopupState on " + gameObject().name() + " has no popup state asset");
        return;
    }
    popupState->Value(state);
}
