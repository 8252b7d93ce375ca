/*
 * Fills the box from the shared message each time it is enabled and places its buttons to match;
 * closing sets the popup state to None.
 */
#include "screens/MessageBoxPopup.h"

#include "assets/PopupStateAsset.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/MessageAsset.h"

void MessageBoxPopup::OnEnable() {
    if (messageAsset == nullptr) return;
    if (txtMessage != nullptr) txtMessage->text(messageAsset->data.message);
    if (btnNo == nullptr) return;
    const bool showNo = messageAsset->data.showNoButton;
    btnNo->SetActive(showNo);
    auto* noRect = btnNo->GetComponent<engine::RectTransform>();
    auto* yesRect = btnYes != nullptr ? btnYes->GetComponent<engine::RectTransform>() : nullptr;
    if (noRect == nullptr || yesRect == nullptr) return;
    const glm::vec2 no = noRect->anchoredPosition();
    // With the no button at x = 210, yes goes to -210; with no hidden, it goes to 0. The place is
    // worked out from the no button, which is not moved here, so opening the box again gives the
    // same result.
    yesRect->anchoredPosition({showNo ? -no.x : 0.0f, yesRect->anchoredPosition().y});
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
