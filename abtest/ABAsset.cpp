/*
 * Passes the test definitions and the session count to the shared engine, then announces the
 * change.
 */
#include "abtest/ABAsset.h"

#include "assets/AssetRegistry.h"
#include "assets/ConfigAsset.h"
#include "assets/IntAsset.h"

void ABAsset::FromJson(std::string_view text) {
    if (text.empty()) {
        AB::LogWarning("Invalid json - json should not be null or empty!");
        return;
    }
    AB& engine = Stored();
    // Must precede Init, which ends by applying data through this pointer.
    if (globalConfig != nullptr) engine.globalConfig = globalConfig;
    // Without a session asset the session is 0, so Init draws nobody.
    engine.Init(text, sessionAsset != nullptr ? sessionAsset->Value() : 0);
    TriggerChange();
}

void ABAsset::LoadAuthoring(const nlohmann::json& entry) {
    AssetT::LoadAuthoring(entry);
    sessionAsset = AssetRegistry::Reference<IntAsset>(entry, "sessionAsset");
    globalConfig = AssetRegistry::Reference<ConfigAsset>(entry, "globalConfig");
}
