#include "items/ListThemeAsset.h"

#include <algorithm>

#include "assets/AssetRandom.h"
#include "assets/AssetRegistry.h"
#include "catalog/PlayerDataAsset.h"
#include "items/PlayerDataItems.h"

void ListThemeAsset::Init() {
    ListAsset::Init();
    InitDefault();
}

void ListThemeAsset::InitDefault() {
    Stored() = DefaultTheme;
}

void ListThemeAsset::InitListTheme(const std::vector<std::string>&) {
    // The named lists of older builds are no longer honoured: every player sees the defaults.
    Value(DefaultTheme);
}

void ListThemeAsset::Randomize() {
    Bind();
    if (!randomMap) randomMap.emplace();
    const int32_t n = Count();
    if (selectedIndex == nullptr || n == 0) return;
    std::vector<int32_t> chosen;
    if (playerItems != nullptr) {
        const std::vector<int32_t> selected = playerItems->SelectedThemeIDs();
        for (int32_t i = 0; i < n; ++i)
            if (std::find(selected.begin(), selected.end(), Item(i).ThemeID) != selected.end())
                chosen.push_back(i);
    }
    if (chosen.empty())
        for (int32_t i = 0; i < n; ++i)
            chosen.push_back(i);
    std::vector<int32_t>& order = *randomMap;
    std::vector<int32_t> sortedOrder = order;
    std::sort(sortedOrder.begin(), sortedOrder.end());
    if (randomListDirty || sortedOrder != chosen) {
        randomListDirty = false;
        order = chosen;
        for (std::size_t k = order.size(); k > 1; --k)
            std::swap(order[k - 1],
                      order[static_cast<std::size_t>(AssetRandom::Below(static_cast<int64_t>(k)))]);
    }
    const int32_t current = selectedIndex->Value();
    const auto at = std::find(order.begin(), order.end(), current);
    // A current theme outside the order starts it; otherwise the one after it comes next.
    selectedIndex->Value(at == order.end() ? order.front() : order[(at - order.begin() + 1) % order.size()]);
}

bool ListThemeAsset::Select(int32_t themeID) {
    Bind();
    for (int32_t i = 0; i < Count(); ++i)
        if (Item(i).ThemeID == themeID) {
            if (selectedIndex != nullptr) selectedIndex->Value(i);
            // The index may have been there already, with no theme written yet.
            if (selectedAsset != nullptr && !(selectedAsset->Value() == Item(i)))
                selectedAsset->Value(Item(i));
            return true;
        }
    return false;
}

void ListThemeAsset::LoadAuthoring(const nlohmann::json& entry) {
    ListAsset::LoadAuthoring(entry);
    ReadAuthoring(entry, "DefaultTheme", DefaultTheme);
    ReadAuthoring(entry, "ListTheme", ListTheme);
    lstThemeName = AssetRegistry::Reference<ListStringAsset>(entry, "lstThemeName");
    playerDataAsset = AssetRegistry::Reference<PlayerDataAsset>(entry, "playerDataAsset");
}
