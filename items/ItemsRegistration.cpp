/*
 * Pairs item and theme asset classes with the kind names they are registered under, then lets
 * ThemeTemplates add its own. The names are plain strings, so renaming a class does not change its
 * kind name.
 */
#include "items/ItemsRegistration.h"

#include "assets/AssetKinds.h"
#include "items/Ab_ThemeList.h"
#include "items/GameItemAsset.h"
#include "items/GameItemViewAsset.h"
#include "items/ListThemeAsset.h"
#include "items/PlayerDataItems.h"
#include "items/ThemeInfo.h"
#include "items/ThemeTemplates.h"

void RegisterItems() {
    AssetKinds::Register<GameItemAsset>("GameItemAsset");
    AssetKinds::Register<GameItemViewAsset>("GameItemViewAsset");
    AssetKinds::Register<ThemeAsset>("ThemeAsset");
    AssetKinds::Register<ListThemeAsset>("ListThemeAsset");
    AssetKinds::Register<PlayerDataItems>("PlayerDataItems");
    AssetKinds::Register<Ab_ThemeList>("Ab_ThemeList");
    ThemeTemplates::Register();
}
