#pragma once
// The message box's shared message: whoever has something to tell the player stores it here,
// which opens the box (popup state Message).
#include <string>

#include "assets/Asset.h"
#include "assets/Fields.h"

class PopupStateAsset;

struct MessageData {
    std::string message;
    bool showYes = true;
    bool showNoButton = true;
    // The buttons just close the box.
    bool onlyDisplay = false;
    bool operator==(const MessageData&) const = default;
};
ORBALO_FIELDS(MessageData, message, showYes, showNoButton, onlyDisplay)

class MessageAsset : public Asset {
public:
    static constexpr const char* AssetName = "ui.message";

    using Asset::Asset;

    MessageData data;
    PopupStateAsset* state = nullptr;

    void ShowMessage(MessageData message);
    void ShowNotEnoughDiamond();

    void LoadAuthoring(const nlohmann::json& entry) override;
};
