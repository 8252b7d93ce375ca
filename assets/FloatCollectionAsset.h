#pragma once
// A shared list of floats with a range-checked selected value, tunable as 0.5;1;1.5.
#include "assets/CollectionAsset.h"
#include "assets/FloatAsset.h"
#include "assets/ListText.h"

class FloatCollectionAsset : public CollectionAsset<float, FloatAsset> {
public:
    using CollectionAsset::CollectionAsset;

    // Parts separated by ';'; a part that is no number becomes 0. An empty text changes nothing.
    void FromString(std::string_view text) override {
        if (!text.empty()) Value(ListText::Numbers<float>(text));
    }
};
