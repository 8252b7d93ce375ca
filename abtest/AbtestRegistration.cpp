/*
 * Ties five A/B test classes to AssetKinds, each under a string spelled like the class, so
 * renaming a class does not change its key.
 */
#include "abtest/AbtestRegistration.h"

#include "abtest/ABAsset.h"
#include "abtest/ABTestKinds.h"
#include "abtest/AbTestCollection.h"
#include "assets/AssetKinds.h"

void RegisterAbtest() {
    AssetKinds::Register<ABAsset>("ABAsset");
    AssetKinds::Register<AB_NormalAsset>("AB_NormalAsset");
    AssetKinds::Register<AB_MusicImpactAsset>("AB_MusicImpactAsset");
    AssetKinds::Register<Ab_EnableOption>("Ab_EnableOption");
    AssetKinds::Register<AbTestCollection>("AbTestCollection");
}
