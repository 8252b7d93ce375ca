#pragma once
// A shared list of floats, tunable from remote configuration as 0.5;1;1.5.
#include "assets/FloatAsset.h"
#include "assets/ListAsset.h"
#include "assets/ListText.h"

class ListFloatAsset : public ListAsset<float, FloatAsset> {
public:
    using ListAsset::ListAsset;

    // Parts separated by ';'; a part that is no number becomes 0. An empty text changes nothing.
    void FromString(std::string_view text) override {
        if (!text.empty()) Value(ListText::Numbers<float>(text));
    }
};
