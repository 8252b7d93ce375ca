#pragma once
// A shared switch (sound on, haptics on, endless mode). Its saved form is the text True or False.
#include "assets/AssetT.h"

class BoolAsset : public AssetT<bool> {
public:
    using AssetT::AssetT;

    std::string EditorAssetId() const override { return "Editor_VToggle"; }
    std::string ToJson() override { return JsonSource() ? "True" : "False"; }
    // True or false in any letter case; any other text is ignored without a word.
    void FromJson(std::string_view text) override {
        if (auto value = Parse(text)) Value(*value);
    }

    static std::optional<bool> Parse(std::string_view text);

protected:
    bool ReadJsonText(std::string_view text) override {
        if (auto value = Parse(text)) return *value;
        throw std::invalid_argument("not a boolean: " + std::string(text));
    }
};
