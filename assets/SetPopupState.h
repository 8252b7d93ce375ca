#pragma once
// Scene component that opens and closes popups from buttons and other wired events.
#include "assets/PopupStateAsset.h"
#include "engine/Component.h"

class SetPopupState : public engine::Component {
public:
    PopupStateAsset* popupState = nullptr;

    void OnSetPopupState(PopupState state);
    void OnClosePopup_Click() { OnSetPopupState(PopupState::None); }
};
