/*
 * Shows one theme item and handles its tap. RefreshView copies the item's row and derives state,
 * text, colour and price from the player's data; the listener and the tap handler call it again
 * with that copy. Purchases and selection go through PlayerDataItems, so the view holds no
 * ownership of its own.
 */
#include "screens/shop/Shop_ThemeItemView.h"

#include "catalog/PlayerDataAsset.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "items/GameItemViewAsset.h"
#include "items/PlayerDataItems.h"
#include "screens/shop/Shop_ItemPrice.h"

void Shop_ThemeItemView::OnEnable() {
    if (playerDataAsset != nullptr)
        playerDataAsset->AddListener(engine::EventKey(this),
                                     [this](const PlayerData&) { RefreshView(cacheData); });
}

void Shop_ThemeItemView::OnDisable() {
    if (playerDataAsset != nullptr) playerDataAsset->RemoveListener(engine::EventKey(this));
}

void Shop_ThemeItemView::RefreshView(const GameItemData& data) {
    // The copy lets later refreshes and taps work without the table. Calls from inside the class
    // pass cacheData itself, so this assignment can be onto itself.
    cacheData = data;
    if (txtThemeName != nullptr) txtThemeName->text(data.Name);
    ShowPicture(data.ID);
    // Without player data the name and picture are still shown, but state, price and colour stay
    // as they were.
    if (playerDataAsset == nullptr) return;
    if (playerDataAsset->isBought(data.ID)) {
        themeState = playerDataAsset->Selected(data.ID) ? 1 : 0;
        if (itemPrice != nullptr) itemPrice->gameObject().SetActive(false);
    } else {
        // The price is switched on only for an item not owned, where the state text below is left
        // empty.
        themeState = 2;
        if (itemPrice != nullptr) {
            itemPrice->gameObject().SetActive(true);
            itemPrice->Refreshview(data);
        }
    }
    if (txtState != nullptr)
        txtState->text(themeState == 1 ? "Selected" : themeState == 0 ? "Tap to use" : "");
    if (cardBack != nullptr)
        cardBack->color = themeState == 1 ? SelectedColour : themeState == 0 ? OwnedColour : ForSaleColour;
}

void Shop_ThemeItemView::ShowPicture(int32_t id) {
    if (themeView == nullptr) return;
    const GameItemViewData* picture = gameItemView != nullptr ? gameItemView->Get(id) : nullptr;
    themeView->gameObject().SetActive(picture != nullptr);
    if (picture == nullptr) return;
    themeView->sprite = picture->sprite;
    themeView->color = picture->Colour();
}

void Shop_ThemeItemView::OnTheme_Click() {
    if (items == nullptr || playerDataAsset == nullptr) return;
    const int32_t id = cacheData.ID;
    if (!playerDataAsset->isBought(id)) {
        // The callback captures the items object and the id, not the view, so it does not need the
        // view to exist when it is called.
        PlayerDataItems* owner = items;
        items->BuyItem(id, [owner, id](bool owned) {
            if (owned) owner->SetSelected(id, true);
        });
        RefreshView(cacheData);
        return;
    }
    if (!playerDataAsset->Selected(id)) items->SetSelected(id, true);
    // The last theme in use stays: a shop with nothing selected would leave the world bare.
    else if (items->GetThemeSelectedCount() > static_cast<int32_t>(cacheData.Themes.size()))
        items->SetSelected(id, false);
    RefreshView(cacheData);
}
