#pragma once
// The settings popup's frame (popup state Settings): pressing its hidden spot pressCount times
// in a row opens the tuning tool. The settings themselves are filled in by the home screen.
#include <cstdint>

#include "engine/Component.h"

class PopupStateAsset;
namespace engine {
class GameObject;
}

class PopupSetting : public engine::Component {
public:
    int32_t pressCount = 3;
    engine::GameObject* activeToolGM = nullptr;
    int32_t pressedCount = 0;
    int32_t lassPressIndex = -1;
    PopupStateAsset* popupState = nullptr;

    void OnEnable() override { ResetClick(); }
    void ResetClick();
    void Press(int32_t index = 0);
    void Close();
};
