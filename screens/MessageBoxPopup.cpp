#include "screens/MessageBoxPopup.h"

#include "assets/PopupStateAsset.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "screens/MessageAsset.h"

void MessageBoxPopup::OnEnable() {
    if (messageAsset == nullptr) return;
    if (txtMessage != nullptr) txtMessage->text(messageAsset->data.message);
    if (btnNo != nullptr) btnNo->SetActive(messageAsset->data.showNoButton);
}

void MessageBoxPopup::OnYes() {
    if (messageAsset != nullptr && messageAsset->data.onlyDisplay) ClosePopup();
}

void MessageBoxPopup::OnNo() {
    if (messageAsset != nullptr && messageAsset->data.onlyDisplay) ClosePopup();
}

void MessageBoxPopup::ClosePopup() {
    if (popupState != nullptr) popupState->Value(PopupState::None);
}
