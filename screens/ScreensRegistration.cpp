/*
 * Ties two asset classes to the names they are registered under, then calls the editor templates'
 * own registration.
 */
#include "screens/ScreensRegistration.h"

#include "assets/AssetKinds.h"
#include "screens/BackButtonAsset.h"
#include "screens/MessageAsset.h"
#include "screens/debug/EditorTemplates.h"

void RegisterScreens() {
    AssetKinds::Register<BackButtonAsset>("BackButtonAsset");
    AssetKinds::Register<MessageAsset>("MessageAsset");
    screens::debug::RegisterEditorTemplates();
}
