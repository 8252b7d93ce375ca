#pragma once
// A shared colour (theme tints, fog, UI accents).
#include "assets/AssetT.h"
#include "assets/Color.h"

class ColorAsset : public AssetT<Color> {
public:
    using AssetT::AssetT;
};
