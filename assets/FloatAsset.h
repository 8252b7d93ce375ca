#pragma once
// A shared 32-bit float (speeds, heights, volumes). Its saved form is the plain number text, so a
// setting stored by one version reads back exactly.
#include "assets/AssetT.h"

class FloatAsset : public AssetT<float> {
public:
    using AssetT::AssetT;

    // Bounds of the tuning slider only; writes are never clamped.
    float min = 0;
    float max = 0;

    std::string EditorAssetId() const override { return "Editor_VSlider"; }
    std::string ToJson() override { return Ruvo_Helper::NumberText(JsonSource()); }
    // A text that is no number is ignored without a word.
    void FromJson(std::string_view text) override {
        if (auto value = XReader::ParseFloat(text)) Value(*value);
    }
    void LoadAuthoring(const nlohmann::json& entry) override {
        AssetT::LoadAuthoring(entry);
        ReadAuthoring(entry, "min", min);
        ReadAuthoring(entry, "max", max);
    }

protected:
    float ReadJsonText(std::string_view text) override {
        if (auto value = XReader::ParseFloat(text)) return *value;
        throw std::invalid_argument("not a number: " + std::string(text));
    }
};
