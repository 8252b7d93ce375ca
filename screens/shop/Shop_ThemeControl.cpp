/*
 * Fills the theme list from the game items table and keeps the count of selected themes up to
 * date. Start builds or reuses the item views and hands each its data. While enabled, a player
 * data listener refreshes the count, and a delayed call records that the shop has been seen.
 */
#include "screens/shop/Shop_ThemeControl.h"

#include <fmt/format.h>

#include "catalog/PlayerDataAsset.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/ui/Label.h"
#include "items/GameItemAsset.h"
#include "items/PlayerDataItems.h"
#include "screens/shop/Shop_ThemeItemView.h"
#include "startup/Async.h"

void Shop_ThemeControl::Start() {
    // Until this is set, OnEnable leaves the count alone, so the first count shown comes after the
    // free themes are given.
    started = true;
    if (gameItemAsset == nullptr || contain == nullptr) return;
    // The first theme query gives a new player the free themes; the views show them owned.
    if (items != nullptr) items->GetThemeSelectedCount();
    size_t used = 0;
    for (const GameItemData& row : gameItemAsset->Value().list) {
        if (row.Category != Category::Shop_Theme) continue;
        // Views already in the list are used first, and the template makes one only when they run
        // out. With no template the list ends there.
        if (used == lstItems.size()) {
            if (!itemTemplate) break;
            lstItems.push_back(itemTemplate(contain, static_cast<int>(used)));
        }
        Shop_ThemeItemView* view = lstItems[used++];
        view->playerDataAsset = playerDataAsset;
        view->items = items;
        view->gameObject().SetActive(true);
        view->RefreshView(row);
    }
    // Views beyond the last theme row are hidden, not destroyed.
    for (size_t i = used; i < lstItems.size(); ++i)
        lstItems[i]->gameObject().SetActive(false);
    ShowSelected();
}

void Shop_ThemeControl::OnEnable() {
    if (playerDataAsset != nullptr)
        playerDataAsset->AddListener(engine::EventKey(this), [this](const PlayerData&) { ShowSelected(); });
    if (started) ShowSelected();
    // The delayed call may outlive the screen, so it holds a weak reference. A shop that is closed
    // or gone when the second is up records nothing.
    engine::Ref<engine::GameObject> shown(&gameObject());
    Async::Call(
        [shown] {
            engine::GameObject* object = shown.get();
            if (object == nullptr || !object->activeInHierarchy() ||
                engine::Prefs::HasKey(VIEW_SHOP_THEME_KEY))
                return;
            engine::Prefs::SetInt(VIEW_SHOP_THEME_KEY, 1);
            engine::Prefs::Save();
        },
        1.0f);
}

void Shop_ThemeControl::OnDisable() {
    if (playerDataAsset != nullptr) playerDataAsset->RemoveListener(engine::EventKey(this));
}

void Shop_ThemeControl::ShowSelected() {
    if (txtMapSelected == nullptr || items == nullptr) return;
    const int32_t count = items->GetThemeSelectedCount();
    // The plural starts at two: 1 gives "1 map selected".
    txtMapSelected->text(fmt::format("{0} map{1} selected", count, count >= 2 ? "s" : ""));
}
