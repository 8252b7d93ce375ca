#pragma once
// The list of themes the game rotates through, with the selected index and the current theme
// kept in step. It always starts from the build-time default list; remote configuration or an
// A/B option may write the selected index.
#include <string>
#include <vector>

#include "assets/ListAsset.h"
#include "assets/ListStringAsset.h"
#include "items/ThemeInfo.h"

class PlayerDataAsset;

class ListThemeAsset : public ListAsset<ThemeInfo, ThemeAsset> {
public:
    using ListAsset::ListAsset;
    using ListAsset::Value;

    ListStringAsset* lstThemeName = nullptr;
    std::vector<ThemeInfo> ListTheme;
    std::vector<ThemeInfo> DefaultTheme;
    PlayerDataAsset* playerDataAsset = nullptr;

    void Init() override;
    // Whatever names it is given, the list becomes the default list again.
    void InitListTheme(const std::vector<std::string>& names);
    void InitDefault();
    // Selects the first theme of the (shuffled once) order: the current theme is the first
    // default theme unless something else writes the selected index.
    void Randomize() override;

    // Catalogue keys: "DefaultTheme" and "ListTheme" (arrays of {name, ThemeID}),
    // "lstThemeName", "playerDataAsset".
    void LoadAuthoring(const nlohmann::json& entry) override;
};
