#pragma once
// One row of the game items table: a shop item (a theme pack, a diamond offer), free, sold for
// diamonds, or earned by watching rewarded videos.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Fields.h"

enum class Category : int32_t { Shop_Diamond = 0, Shop_Theme = 1 };
ORBALO_ENUM_NAMES(Category, Shop_Diamond, Shop_Theme)

struct GameItemData {
    std::string Name;
    int32_t ID = 0;
    ::Category Category = ::Category::Shop_Diamond;
    int32_t PriceDiamond = 0;
    int32_t PriceAd = 0;
    std::vector<int32_t> Themes;
    // Carried with the table; not used.
    std::vector<int32_t> Songs;
    std::vector<int32_t> Balls;

    bool UnlockWithDiamond() const { return PriceDiamond > 0; }
    bool UnlockWithAd() const { return PriceAd > 0; }
    bool IsFree() const { return !UnlockWithDiamond() && !UnlockWithAd(); }
    // 1: diamonds, 2: videos, 0: free.
    int32_t GetUnlockType() const { return UnlockWithDiamond() ? 1 : UnlockWithAd() ? 2 : 0; }
    bool operator==(const GameItemData&) const = default;
};
ORBALO_FIELDS(GameItemData, Name, ID, Category, PriceDiamond, PriceAd, Themes, Songs, Balls)

struct GameItemCollection {
    std::vector<GameItemData> list;
    bool operator==(const GameItemCollection&) const = default;
};
ORBALO_FIELDS(GameItemCollection, list)
