#pragma once
// A shared list of integers, tunable from remote configuration as 1;2;3.
#include <cstdint>

#include "assets/IntAsset.h"
#include "assets/ListAsset.h"
#include "assets/ListText.h"

class ListIntAsset : public ListAsset<int32_t, IntAsset> {
public:
    using ListAsset::ListAsset;

    // Parts separated by ';'; a part that is no integer becomes 0. An empty text changes nothing.
    void FromString(std::string_view text) override {
        if (!text.empty()) Value(ListText::Numbers<int32_t>(text));
    }
};
