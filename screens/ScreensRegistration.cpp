#include "screens/ScreensRegistration.h"

#include "assets/AssetKinds.h"
#include "screens/BackButtonAsset.h"
#include "screens/MessageAsset.h"

void RegisterScreens() {
    AssetKinds::Register<BackButtonAsset>("BackButtonAsset");
    AssetKinds::Register<MessageAsset>("MessageAsset");
}
