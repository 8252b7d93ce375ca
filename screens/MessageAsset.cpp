/*
 * Stores a message for the message box and then opens the box through the shared popup state.
 */
#include "screens/MessageAsset.h"

#include "assets/AssetRegistry.h"
#include "assets/PopupStateAsset.h"

void MessageAsset::ShowMessage(MessageData message) {
    // Stored before the state changes, because the box reads the data when it is enabled.
    data = std::move(message);
    if (state != nullptr) state->Value(PopupState::Message);
}

void MessageAsset::ShowNotEnoughDiamond() {
    MessageData message;
    message.message = "Not enough diamond!";
    message.showNoButton = false;
    message.onlyDisplay = true;
    ShowMessage(std::move(message));
}

void MessageAsset::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    state = AssetRegistry::Reference<PopupStateAsset>(entry, "state");
}
