/*
 * Ties a component's enabled time to one entry in the shared back key lists, with the component
 * itself as the owner.
 */
#include "screens/BackButtonHelper.h"

#include "assets/AssetRegistry.h"
#include "screens/BackButtonAsset.h"

void BackButtonHelper::Awake() {
    if (backButton == nullptr) backButton = AssetRegistry::Get<BackButtonAsset>(AssetName);
}

void BackButtonHelper::OnEnable() {
    if (backButton == nullptr) return;
    // Removing first keeps one entry per helper, placed last in its list.
    backButton->RemoveCallBack(type, this, this);
    backButton->RegisterBackButtonEvent(type, this, {this, [this] { OnBackButton(); }});
}

void BackButtonHelper::OnDisable() {
    if (backButton != nullptr) backButton->RemoveCallBack(type, this, this);
}
