/*
 * Buys shop items and records which ones the player selected. Free and diamond purchases finish
 * within BuyItem; a video purchase parks its id and callback until Rewarded or OnError finishes
 * it. Changing a theme item's selection also steers the theme list, which in turn asks
 * SelectedThemeIDs what to rotate through.
 */
#include "items/PlayerDataItems.h"

#include "assets/AssetRegistry.h"
#include "catalog/PlayerDataAsset.h"
#include "engine/Log.h"
#include "gameanalytics/Analytics.h"
#include "items/GameItemAsset.h"
#include "items/IRewardVideo.h"
#include "items/ListThemeAsset.h"

void PlayerDataItems::BuyItem(int32_t ID, std::function<void(bool)> OnComplete) {
    auto done = [&](bool owned) {
        if (OnComplete) OnComplete(owned);
    };
    if (asset == nullptr || playerData == nullptr) return done(false);
    if (playerData->isBought(ID)) return done(true);
    const GameItemData* item = asset->GetItem(ID);
    if (item == nullptr) {
        engine::Log::Warning("No game item with id " + std::to_string(ID));
        return done(false);
    }
    if (item->IsFree()) {
        // Saved with the next save.
        playerData->Data().AddItem({ID, 0, true, false});
        return done(true);
    }
    // Tested before videos, so an item with both prices is sold for diamonds. A balance equal to
    // the price is enough: 300 against 300 leaves 0.
    if (item->UnlockWithDiamond()) {
        int32_t balance = playerData->Data().Diamond();
        if (balance < item->PriceDiamond) {
            notEnoughDiamonds.Invoke();
            return done(false);
        }
        playerData->Data().AddItem({ID, 0, true, false});
        playerData->OnDiamondChanged(balance - item->PriceDiamond);
        return done(true);
    }
    if (rewardAdsHelper == nullptr) return done(false);
    cacheAdProductID = ID;
    // From here on done must not be called: it refers to the OnComplete moved out here.
    cacheOnProductBoughtComplete = std::move(OnComplete);
    // Removed before being added, so an unanswered earlier video leaves no second registration;
    // added before Show, so an answer given during Show is heard.
    Unsubscribe();
    rewardAdsHelper->OnRewardedCallBack.Add(this, &PlayerDataItems::Rewarded);
    rewardAdsHelper->OnError.Add(this, &PlayerDataItems::OnError);
    Analytics::SetAdsValue("", "", "", "shop", VideoAdsType::UnlockItem);
    rewardAdsHelper->Show("by_item", false);
}

void PlayerDataItems::Unsubscribe() {
    if (rewardAdsHelper == nullptr) return;
    rewardAdsHelper->OnRewardedCallBack.Remove(this, &PlayerDataItems::Rewarded);
    rewardAdsHelper->OnError.Remove(this, &PlayerDataItems::OnError);
}

void PlayerDataItems::Rewarded() {
    Unsubscribe();
    const GameItemData* item = asset != nullptr ? asset->GetItem(cacheAdProductID) : nullptr;
    // Each reward passes 1 toward PriceAd, or toward 1 if the table lacks the item. The callback
    // reports ownership, which may still be false after a watched video.
    playerData->Data().AddProgress(cacheAdProductID, 1, item != nullptr ? item->PriceAd : 1);
    // Emptied before the call, so the callback may start another purchase without its new callback
    // being wiped afterwards.
    auto callback = std::move(cacheOnProductBoughtComplete);
    cacheOnProductBoughtComplete = nullptr;
    if (callback) callback(playerData->isBought(cacheAdProductID));
    playerData->NotifyChange();
    playerData->Save();
}

void PlayerDataItems::OnError() {
    Unsubscribe();
    auto callback = std::move(cacheOnProductBoughtComplete);
    cacheOnProductBoughtComplete = nullptr;
    if (callback) callback(false);
}

void PlayerDataItems::SetSelected(int32_t ID, bool selected) {
    if (playerData == nullptr) return;
    playerData->Data().SetSelected(ID, selected);
    playerData->NotifyChange();
    if (listTheme != nullptr) {
        listTheme->randomListDirty = true;
        const GameItemData* item = asset != nullptr ? asset->GetItem(ID) : nullptr;
        // A theme the player just picked is the one the next run shows.
        if (selected && item != nullptr && item->Category == Category::Shop_Theme && !item->Themes.empty() &&
            playerData->Selected(ID))
            listTheme->Select(item->Themes.front());
        if (!selected && item != nullptr && item->Category == Category::Shop_Theme &&
            listTheme->selectedAsset != nullptr) {
            // Deselecting an item with themes {4, 5} while 5 is current steps the rotation at
            // once; one step is enough, hence the break.
            int32_t inUse = listTheme->selectedAsset->Value().ThemeID;
            for (int32_t theme : item->Themes)
                if (theme == inUse) {
                    listTheme->Randomize();
                    break;
                }
        }
    }
    playerData->Save();
}

std::vector<int32_t> PlayerDataItems::SelectedThemeIDs() {
    std::vector<int32_t> themes;
    // GetThemeSelectedCount may add the free items for a new player, so it must run before the
    // loop reads the selection.
    if (asset == nullptr || playerData == nullptr || GetThemeSelectedCount() == 0) return themes;
    for (const GameItemData& item : asset->Value().list)
        if (item.Category == Category::Shop_Theme && playerData->Selected(item.ID) &&
            playerData->isBought(item.ID))
            themes.insert(themes.end(), item.Themes.begin(), item.Themes.end());
    return themes;
}

// Counts themes, not items: one selected item with three themes gives 3. Unlike SelectedThemeIDs,
// it does not ask whether the item is owned.
int32_t PlayerDataItems::GetThemeSelectedCount() {
    if (asset == nullptr || playerData == nullptr) return 0;
    auto count = [&] {
        int32_t sum = 0;
        for (const auto& [id, item] : asset->GetThemeData())
            if (playerData->Selected(id)) sum += static_cast<int32_t>(item->Themes.size());
        return sum;
    };
    int32_t sum = count();
    if (sum == 0) {
        InitDefaultTheme();
        sum = count();
    }
    return sum;
}

void PlayerDataItems::InitDefaultTheme() {
    if (asset == nullptr || playerData == nullptr || !asset->loaded()) return;
    // A single item entry stops this, so a player who has items but no theme selected is left
    // alone.
    if (!playerData->Data().items().empty()) return;
    for (const GameItemData& item : asset->Value().list)
        if (item.IsFree()) playerData->Data().AddItem({item.ID, 0, true, true});
}

void PlayerDataItems::LoadAuthoring(const nlohmann::json& entry) {
    Asset::LoadAuthoring(entry);
    playerData = AssetRegistry::Reference<PlayerDataAsset>(entry, "playerData");
    asset = AssetRegistry::Reference<GameItemAsset>(entry, "asset");
    listTheme = AssetRegistry::Reference<ListThemeAsset>(entry, "listTheme");
    // Fetched as a plain asset and cast, since IRewardVideo is not an Asset; one without that
    // interface gives null, and video purchases then report false.
    rewardAdsHelper = dynamic_cast<IRewardVideo*>(AssetRegistry::Reference<Asset>(entry, "rewardAdsHelper"));
}
