#pragma once
// The message box (popup state Message): shows the shared message; with a display-only message
// its buttons close it, otherwise they leave it to the close button.
#include "engine/Component.h"

class MessageAsset;
class PopupStateAsset;
namespace engine {
class GameObject;
class Label;
} // namespace engine

class MessageBoxPopup : public engine::Component {
public:
    MessageAsset* messageAsset = nullptr;
    PopupStateAsset* popupState = nullptr;
    engine::Label* txtMessage = nullptr;
    engine::GameObject* btnNo = nullptr;
    // Centred when the no button is hidden, else mirrored to it.
    engine::GameObject* btnYes = nullptr;

    void OnEnable() override;
    void OnYes();
    void OnNo();
    void ClosePopup();
};
