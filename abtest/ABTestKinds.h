#pragma once
// The concrete kinds of asset-based A/B test: a plain test, the music-impact test (whose options
// carry addresses), and a switch that is on for every option but the first. (The theme-list
// test lives with the theme list, in items/.)
#include <string>

#include "abtest/ABAssetT.h"
#include "assets/BoolAsset.h"

struct AB_Normal {
    struct Option : ABOption {};
    using Model = ABModelT<Option>;
};
inline void from_json(const nlohmann::json& j, AB_Normal::Option& option) {
    ReadABOption(j, option);
}

struct AB_MusicImpact {
    struct Option : ABOption {
        // Carried with the definitions; nothing in the game reads them.
        std::string globalConfigUrl;
        std::string songListUrl;
    };
    using Model = ABModelT<Option>;
};
inline void from_json(const nlohmann::json& j, AB_MusicImpact::Option& option) {
    ReadABOption(j, option);
    option.globalConfigUrl = j.value("globalConfigUrl", std::string());
    option.songListUrl = j.value("songListUrl", std::string());
}

struct AB_Enable {
    struct Option : ABOption {};
    using Model = ABModelT<Option>;
};
inline void from_json(const nlohmann::json& j, AB_Enable::Option& option) {
    ReadABOption(j, option);
}

class AB_NormalAsset : public ABAssetT<AB_Normal::Model, AB_Normal::Option> {
public:
    using ABAssetT::ABAssetT;
};

class AB_MusicImpactAsset : public ABAssetT<AB_MusicImpact::Model, AB_MusicImpact::Option> {
public:
    using ABAssetT::ABAssetT;
    // Carried; read by nothing.
    std::string listDefaultConfig;
    std::string songListDefault;
};

class Ab_EnableOption : public ABAssetT<AB_Enable::Model, AB_Enable::Option> {
public:
    using ABAssetT::ABAssetT;
    BoolAsset* enableOption = nullptr;

    void InitOption() override {
        ABAssetT::InitOption();
        if (enableOption != nullptr) enableOption->Value(option != nullptr && option->Value() != 0);
    }
    void LoadAuthoring(const nlohmann::json& entry) override {
        ABAssetT::LoadAuthoring(entry);
        enableOption = AssetRegistry::Reference<BoolAsset>(entry, "enableOption");
    }
};
