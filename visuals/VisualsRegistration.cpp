/*
 * Registers three asset types with AssetKinds, each under a string equal to its type name.
 */
#include "visuals/VisualsRegistration.h"

#include "assets/AssetKinds.h"
#include "visuals/ColorCA.h"
#include "visuals/QualityInfo.h"

void RegisterVisuals() {
    AssetKinds::Register<QualityAsset>("QualityAsset");
    AssetKinds::Register<ListQualityAsset>("ListQualityAsset");
    AssetKinds::Register<ColorCA>("ColorCA");
}
