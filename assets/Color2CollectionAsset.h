#pragma once
// A shared list of two-colour gradients with a range-checked selected gradient.
#include "assets/CollectionAsset.h"
#include "assets/Color2Asset.h"

class Color2CollectionAsset : public CollectionAsset<Color2, Color2Asset> {
public:
    using CollectionAsset::CollectionAsset;
};
