#pragma once
// A shared 32-bit integer (counters, indexes, tuning values).
#include <cstdint>

#include "assets/AssetT.h"

class IntAsset : public AssetT<int32_t> {
public:
    using AssetT::AssetT;

    // Bounds of the tuning slider only; writes are never clamped.
    int32_t min = 0;
    int32_t max = 0;

    IntAsset& operator++() {
        Value(Value() + 1);
        return *this;
    }
    IntAsset& operator--() {
        Value(Value() - 1);
        return *this;
    }

    std::string EditorAssetId() const override { return "Editor_VIntSlider"; }
    void LoadAuthoring(const nlohmann::json& entry) override {
        AssetT::LoadAuthoring(entry);
        ReadAuthoring(entry, "min", min);
        ReadAuthoring(entry, "max", max);
    }
};
