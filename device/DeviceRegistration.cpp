/*
 * Ties the name "Ruvo_RewardAdsHelper" to its C++ type in AssetKinds.
 */
#include "device/DeviceRegistration.h"

#include "assets/AssetKinds.h"
#include "device/Ruvo_RewardAdsHelper.h"

void RegisterDevice() {
    AssetKinds::Register<Ruvo_RewardAdsHelper>("Ruvo_RewardAdsHelper");
}
