#pragma once
// The shared asset holding the case-based A/B engine. The start-up hands it the test
// definitions (FromJson); the session count decides whether a player without an assignment may
// still be drawn (only in the app's first session).
#include "abtest/AB.h"
#include "assets/AssetT.h"

class ConfigAsset;
class IntAsset;

class ABAsset : public AssetT<AB> {
public:
    using AssetT::AssetT;
    // The run counter (app.session).
    IntAsset* sessionAsset = nullptr;
    ConfigAsset* globalConfig = nullptr;

    void FromJson(std::string_view text) override;
    // Catalogue keys: "sessionAsset" and "globalConfig" (the configuration asset the option data
    // override).
    void LoadAuthoring(const nlohmann::json& entry) override;
};
