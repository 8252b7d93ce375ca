#pragma once
// The exit question (popup state ExitGame), opened by the back key on the home screen.
#include "engine/Component.h"

class PopupStateAsset;

class ExitGamePopup : public engine::Component {
public:
    PopupStateAsset* popupState = nullptr;

    // Quits the game (the window closes after this frame).
    void On_Yes();
    void Close();
};
