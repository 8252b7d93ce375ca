#pragma once
// A shared gradient of two colours (top and bottom), e.g. a background.
#include "assets/AssetT.h"
#include "assets/Color.h"

class Color2Asset : public AssetT<Color2> {
public:
    using AssetT::AssetT;
};
