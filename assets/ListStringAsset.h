#pragma once
// A shared list of texts (URL suffixes, names), optionally counted into an IntAsset.
#include <string>

#include "assets/ListAsset.h"
#include "assets/StringAsset.h"

class ListStringAsset : public ListAsset<std::string, StringAsset> {
public:
    using ListAsset::ListAsset;
    using ListAsset::Value;

    // Receives the list's size on every write of the list; may be empty.
    IntAsset* TotalItems = nullptr;

    void Value(std::vector<std::string> list) override {
        ListAsset::Value(std::move(list));
        if (TotalItems != nullptr) TotalItems->Value(Count());
    }
    // Parts separated by ';', each trimmed; the text itself is trimmed first, so a text of
    // spaces gives one empty part. An empty text changes nothing.
    void FromString(std::string_view text) override;
    void LoadAuthoring(const nlohmann::json& entry) override {
        ListAsset::LoadAuthoring(entry);
        TotalItems = AssetRegistry::Reference<IntAsset>(entry, "TotalItems");
    }
};
