#pragma once
// One theme the game can show: the name of its object template (under "Themes/") and its id,
// the one the game items table lists in an item's Themes.
#include <cstdint>
#include <string>

#include "assets/AssetT.h"
#include "assets/Fields.h"

struct ThemeInfo {
    std::string name;
    int32_t ThemeID = 0;
    bool operator==(const ThemeInfo&) const = default;
};
ORBALO_FIELDS(ThemeInfo, name, ThemeID)

// The current theme.
class ThemeAsset : public AssetT<ThemeInfo> {
public:
    using AssetT::AssetT;
};
