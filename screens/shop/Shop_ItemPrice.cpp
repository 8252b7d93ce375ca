/*
 * Turns an item's unlock type and prices into the text of two labels, one for diamonds and one for
 * videos.
 */
#include "screens/shop/Shop_ItemPrice.h"

#include <fmt/format.h>

#include "catalog/PlayerDataAsset.h"
#include "engine/ui/Label.h"
#include "items/GameItemData.h"

void Shop_ItemPrice::Refreshview(const GameItemData& data) {
    unlockState = data.GetUnlockType();
    // Both texts start empty and both labels are written on each refresh, so an old price never
    // lingers.
    std::string diamonds, videos;
    if (unlockState == 1) diamonds = fmt::format("{} diamonds", data.PriceDiamond);
    if (unlockState == 2) {
        const int32_t watched = playerDataAsset != nullptr ? playerDataAsset->ItemProgress(data.ID) : 0;
        // Three videos with one watched read "Free" over "(1/3)"; a single video needs no count.
        videos = data.PriceAd > 1 ? fmt::format("Free\n({}/{})", watched, data.PriceAd) : "Free";
    }
    if (txtDiamondPrice != nullptr) txtDiamondPrice->text(diamonds);
    if (txtAdCount != nullptr) txtAdCount->text(videos);
}
