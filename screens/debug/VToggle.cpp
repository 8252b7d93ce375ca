/*
 * Mirrors a bool asset on a toggle: Validate and Init show its value without raising the toggle's
 * event, then OnToggle and OnAssetChanged carry later changes each way.
 */
#include "screens/debug/VToggle.h"

#include "engine/ui/Toggle.h"

void VToggle::Validate() {
    VAssetConfig::Validate();
    if (asset == nullptr || toggle == nullptr) return;
    toggle->SetIsOnWithoutNotify(asset->Value());
    Init();
}

void VToggle::Init() {
    if (asset == nullptr || toggle == nullptr) return;
    revertValue = asset->Value();
    toggle->SetIsOnWithoutNotify(revertValue);
    toggle->onValueChanged.Remove(this, &VToggle::OnToggle);
    toggle->onValueChanged.Add(this, &VToggle::OnToggle);
}

void VToggle::Unsubscribe() {
    if (toggle != nullptr) toggle->onValueChanged.Remove(this, &VToggle::OnToggle);
}

void VToggle::OnToggle(bool on) {
    if (asset == nullptr) return;
    // Makes OnAssetChanged ignore a notice that arrives during this write, so revertValue keeps
    // the value from before the flip.
    writing = true;
    asset->Value(on);
    writing = false;
}

void VToggle::OnClickRevert() {
    if (toggle != nullptr) toggle->isOn(revertValue);
}

void VToggle::OnAssetChanged() {
    if (writing || toggle == nullptr) return;
    revertValue = asset->Value();
    toggle->SetIsOnWithoutNotify(revertValue);
}
