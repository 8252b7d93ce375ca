/*
 * Runs the base loading first, then resolves the entry's three asset names into the pointers a
 * loading screen reads.
 */
#include "assets/LoaderStateAsset.h"

#include "assets/AssetRegistry.h"

void LoaderInfo::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    progress = AssetRegistry::Reference<FloatAsset>(entry, "progress");
    status = AssetRegistry::Reference<LoaderStateAsset>(entry, "status");
    error = AssetRegistry::Reference<StringAsset>(entry, "error");
}
