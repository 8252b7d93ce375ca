#pragma once
// The pictures of the shop's items: per item id a sprite (a built-in shape or a PNG of the
// resources, see engine/render/SpriteAtlas.h) and the colour it is drawn in, so an item is
// recognisable at a glance without a picture file of its own. Looked up by id; of two entries
// with one id the first is used (with a warning).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "assets/Asset.h"
#include "assets/Fields.h"

struct GameItemViewData {
    int32_t ID = 0;
    std::string sprite;
    std::vector<float> color; // red, green, blue and optionally alpha, 0 to 1; empty: white
    glm::vec4 Colour() const;
    bool operator==(const GameItemViewData&) const = default;
};
ORBALO_FIELDS(GameItemViewData, ID, sprite, color)

class GameItemViewAsset : public Asset {
public:
    using Asset::Asset;
    std::vector<GameItemViewData> lstData;

    // The item's picture, or null when it has none.
    const GameItemViewData* Get(int32_t id);
    // Catalogue key "lstData": the pictures.
    void LoadAuthoring(const nlohmann::json& entry) override;

private:
    std::map<int32_t, const GameItemViewData*> byId;
    bool mapBuilt = false;
};
