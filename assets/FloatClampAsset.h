#pragma once
// A shared float with authoring bounds for editors that clamp; the asset itself never clamps.
#include "assets/AssetT.h"

class FloatClampAsset : public AssetT<float> {
public:
    using AssetT::AssetT;

    float min = 0;
    float max = 0;

    void LoadAuthoring(const nlohmann::json& entry) override {
        AssetT::LoadAuthoring(entry);
        ReadAuthoring(entry, "min", min);
        ReadAuthoring(entry, "max", max);
    }
};
