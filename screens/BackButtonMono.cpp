/*
 * Polls the Escape key each frame and passes its release to the shared lists, found by the same
 * asset name the helpers use.
 */
#include "screens/BackButtonMono.h"

#include "assets/AssetRegistry.h"
#include "engine/Input.h"
#include "screens/BackButtonAsset.h"
#include "screens/BackButtonHelper.h"

void BackButtonMono::Awake() {
    if (backButtonAsset == nullptr)
        backButtonAsset = AssetRegistry::Get<BackButtonAsset>(BackButtonHelper::AssetName);
}

void BackButtonMono::Update() {
    if (backButtonAsset != nullptr && engine::Input::GetKeyUp(engine::KeyCode::Escape))
        backButtonAsset->OnKeyBack();
}
