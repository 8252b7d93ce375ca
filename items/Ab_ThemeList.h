#pragma once
// The A/B test over the theme list: each option names a list of themes; once the choice is
// known the theme list is rebuilt from it.
#include <string>
#include <vector>

#include "abtest/ABAssetT.h"
#include "items/ListThemeAsset.h"

struct AB_Theme {
    struct Option : ABOption {
        std::vector<std::string> listThemeName;
    };
    using Model = ABModelT<Option>;
};
inline void from_json(const nlohmann::json& j, AB_Theme::Option& option) {
    ReadABOption(j, option);
    option.listThemeName = j.value("listThemeName", std::vector<std::string>{});
}

class Ab_ThemeList : public ABAssetT<AB_Theme::Model, AB_Theme::Option> {
public:
    using ABAssetT::ABAssetT;
    ListThemeAsset* listThemeAsset = nullptr;

    void InitOption() override {
        ABAssetT::InitOption();
        if (listThemeAsset == nullptr) return;
        const AB_Theme::Option* chosen = current();
        listThemeAsset->InitListTheme(chosen != nullptr ? chosen->listThemeName : std::vector<std::string>{});
    }
    void LoadAuthoring(const nlohmann::json& entry) override {
        ABAssetT::LoadAuthoring(entry);
        listThemeAsset = AssetRegistry::Reference<ListThemeAsset>(entry, "listThemeAsset");
    }
};
