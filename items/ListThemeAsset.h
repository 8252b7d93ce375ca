#pragma once
// The list of themes the game rotates through, with the selected index and the current theme
// kept in step. It always starts from the build-time default list; remote configuration or an
// A/B option may write the selected index. Once the player's shop items are known, the rotation
// keeps to the themes the player selected.
#include <string>
#include <vector>

#include "assets/ListAsset.h"
#include "assets/ListStringAsset.h"
#include "items/ThemeInfo.h"

class PlayerDataAsset;
class PlayerDataItems;

class ListThemeAsset : public ListAsset<ThemeInfo, ThemeAsset> {
public:
    using ListAsset::ListAsset;
    using ListAsset::Value;

    ListStringAsset* lstThemeName = nullptr;
    std::vector<ThemeInfo> ListTheme;
    std::vector<ThemeInfo> DefaultTheme;
    PlayerDataAsset* playerDataAsset = nullptr;
    // The player's shop items: which themes the player selected.
    PlayerDataItems* playerItems = nullptr;

    void Init() override;
    // Whatever names it is given, the list becomes the default list again.
    void InitListTheme(const std::vector<std::string>& names);
    void InitDefault();
    // Steps to the next theme of a shuffled order of the player's selected themes (all themes of
    // the list when the player has selected none of them), reshuffled when the selection changed.
    void Randomize() override;
    // Makes the theme with this id current; false when the list has no such theme.
    bool Select(int32_t themeID);

    // Catalogue keys: "DefaultTheme" and "ListTheme" (arrays of {name, ThemeID}),
    // "lstThemeName", "playerDataAsset", "playerItems".
    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    // The list's indexes of the player's selected themes (all of them when none is selected).
    std::vector<int32_t> PlayerIndexes();
    // Makes the element at index current.
    void Show(int32_t index);
};
