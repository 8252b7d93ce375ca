#pragma once
// A shared list of colours with an optional selected colour.
#include "assets/ColorAsset.h"
#include "assets/ListAsset.h"

class ListColorAsset : public ListAsset<Color, ColorAsset> {
public:
    using ListAsset::ListAsset;
};
