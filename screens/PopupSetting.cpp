/*
 * Counts presses made since the popup was last enabled and, from pressCount on, activates the tool
 * object if one is set.
 */
#include "screens/PopupSetting.h"

#include "assets/PopupStateAsset.h"
#include "engine/GameObject.h"

void PopupSetting::ResetClick() {
    pressedCount = 0;
    lassPressIndex = -1;
}

void PopupSetting::Press(int32_t index) {
    lassPressIndex = index;
    ++pressedCount;
    if (pressedCount >= pressCount && activeToolGM != nullptr) activeToolGM->SetActive(true);
}

void PopupSetting::Close() {
    if (popupState != nullptr) popupState->Value(PopupState::None);
}
