/*
 * Keeps the theme list at its default content and decides which theme is current. Randomize and
 * Select both end in Show, which brings the index and the theme into step. The rotation lives in
 * randomMap, a shuffled order of list indexes that stays in use until the player's selection
 * changes or randomListDirty is set.
 */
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

std::vector<int32_t> ListThemeAsset::PlayerIndexes() {
    std::vector<int32_t> indexes;
    const std::vector<int32_t> selected =
        playerItems != nullptr ? playerItems->SelectedThemeIDs() : std::vector<int32_t>{};
    // Scanning the list upward gives ascending, distinct indexes, which Randomize relies on when
    // it compares them with its sorted order.
    for (int32_t i = 0; i < Count(); ++i)
        if (std::find(selected.begin(), selected.end(), Item(i).ThemeID) != selected.end())
            indexes.push_back(i);
    if (indexes.empty())
        for (int32_t i = 0; i < Count(); ++i)
            indexes.push_back(i);
    return indexes;
}

void ListThemeAsset::Randomize() {
    Bind();
    if (!randomMap) randomMap.emplace();
    if (selectedIndex == nullptr || Count() == 0) return;
    const std::vector<int32_t> chosen = PlayerIndexes();
    std::vector<int32_t>& order = *randomMap;
    std::vector<int32_t> sortedOrder = order;
    std::sort(sortedOrder.begin(), sortedOrder.end());
    // Comparing the sorted copy ignores the shuffle: order {2, 0, 1} still matches chosen {0, 1,
    // 2}, so the rotation goes on where it was.
    if (randomListDirty || sortedOrder != chosen) {
        randomListDirty = false;
        order = chosen;
        for (std::size_t k = order.size(); k > 1; --k)
            std::swap(order[k - 1],
                      order[static_cast<std::size_t>(AssetRandom::Below(static_cast<int64_t>(k)))]);
    }
    // No theme shown yet, or one outside the order: the order's first; else the one after it.
    const bool shown = selectedAsset != nullptr && !selectedAsset->Value().name.empty();
    const auto at = shown ? std::find(order.begin(), order.end(), selectedIndex->Value()) : order.end();
    // With order {2, 0, 1}, index 0 leads to 1, and index 1 wraps round to 2. The order cannot be
    // empty here, as Count() is above 0.
    Show(at == order.end() ? order.front() : order[(at - order.begin() + 1) % order.size()]);
}

// Leaves the shuffled order as it is: the next Randomize goes on from this theme's place in it, or
// from the front if it has none.
bool ListThemeAsset::Select(int32_t themeID) {
    Bind();
    for (int32_t i = 0; i < Count(); ++i)
        if (Item(i).ThemeID == themeID) {
            Show(i);
            return true;
        }
    return false;
}

void ListThemeAsset::Show(int32_t index) {
    if (selectedIndex != nullptr) selectedIndex->Value(index);
    // The index may have been there already, with no theme written yet.
    if (selectedAsset != nullptr && !(selectedAsset->Value() == Item(index)))
        selectedAsset->Value(Item(index));
}

void ListThemeAsset::LoadAuthoring(const nlohmann::json& entry) {
    ListAsset::LoadAuthoring(entry);
    ReadAuthoring(entry, "DefaultTheme", DefaultTheme);
    ReadAuthoring(entry, "ListTheme", ListTheme);
    lstThemeName = AssetRegistry::Reference<ListStringAsset>(entry, "lstThemeName");
    playerDataAsset = AssetRegistry::Reference<PlayerDataAsset>(entry, "playerDataAsset");
    playerItems = AssetRegistry::Reference<PlayerDataItems>(entry, "playerItems");
}
