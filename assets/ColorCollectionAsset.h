#pragma once
// A shared list of colours with a range-checked selected colour.
#include "assets/CollectionAsset.h"
#include "assets/ColorAsset.h"

class ColorCollectionAsset : public CollectionAsset<Color, ColorAsset> {
public:
    using CollectionAsset::CollectionAsset;
};
