#pragma once
// The list the file browser shows: the entries of one folder, the drives, or what a search has
// found so far. Writing the list also writes its length into TotalItems.
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/AssetT.h"
#include "assets/IntAsset.h"
#include "localsongs/FileData.h"

class ListFileAsset : public AssetT<std::vector<FileData>> {
public:
    using AssetT::AssetT;
    using AssetT::Stored;
    using AssetT::Value;

    IntAsset* TotalItems = nullptr;

    void Value(std::vector<FileData> list) override {
        AssetT::Value(std::move(list));
        CountItems();
    }
    int32_t Count() { return static_cast<int32_t>(Value().size()); }
    // After a change made through Stored().
    void CountItems() {
        if (TotalItems != nullptr) TotalItems->Value(Count());
    }
    void LoadAuthoring(const nlohmann::json& entry) override {
        AssetT::LoadAuthoring(entry);
        TotalItems = AssetRegistry::Reference<IntAsset>(entry, "TotalItems");
    }
};
