/*
 * Holds the theme list to the configured defaults and selects its first entry on request.
 */
#include "items/ListThemeAsset.h"

#include "assets/AssetRegistry.h"
#include "catalog/PlayerDataAsset.h"

void ListThemeAsset::Init() {
    ListAsset::Init();
    InitDefault();
}

void ListThemeAsset::InitDefault() {
    // Writes the stored list directly, where InitListTheme goes through Value().
    Stored() = DefaultTheme;
}

void ListThemeAsset::InitListTheme(const std::vector<std::string>&) {
    // The named lists of older builds are no longer honoured: every player sees the defaults.
    Value(DefaultTheme);
}

// The map is created only when absent, so repeated calls keep it; each call selects index 0 again,
// unless the list is empty or has no index asset.
void ListThemeAsset::Randomize() {
    Bind();
    if (!randomMap) randomMap.emplace();
    if (selectedIndex != nullptr && Count() > 0) selectedIndex->Value(0);
}

void ListThemeAsset::LoadAuthoring(const nlohmann::json& entry) {
    ListAsset::LoadAuthoring(entry);
    ReadAuthoring(entry, "DefaultTheme", DefaultTheme);
    ReadAuthoring(entry, "ListTheme", ListTheme);
    lstThemeName = AssetRegistry::Reference<ListStringAsset>(entry, "lstThemeName");
    playerDataAsset = AssetRegistry::Reference<PlayerDataAsset>(entry, "playerDataAsset");
}
