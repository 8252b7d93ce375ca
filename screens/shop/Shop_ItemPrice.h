#pragma once
// An item's price on its shop card: nothing for a free item, the diamond price, or "Free" with
// the videos watched so far for an item earned with videos.
#include <cstdint>

#include "engine/Component.h"

class PlayerDataAsset;
struct GameItemData;
namespace engine {
class Label;
}

class Shop_ItemPrice : public engine::Component {
public:
    // GetUnlockType of the item: 0 free, 1 diamonds, 2 videos.
    int32_t unlockState = 0;
    engine::Label* txtAdCount = nullptr;
    engine::Label* txtDiamondPrice = nullptr;
    PlayerDataAsset* playerDataAsset = nullptr;

    void Refreshview(const GameItemData& data);
};
