#pragma once
// A colour assembled from four float assets, so remote configuration can tune it channel by
// channel ("bgTopR" = 0.4): writing the colour writes the channels that differ, and a change of
// any channel rebuilds the colour and notifies its listeners. The channels connect on first use
// (each names this colour as its parentAsset in the catalogue) or with ConnectChildren().
#include "assets/Color.h"
#include "assets/ComposeAsset.h"

class FloatAsset;

class ColorCA : public ComposeAsset<Color>, public IParentAsset {
public:
    using ComposeAsset::ComposeAsset;
    using ComposeAsset::Value;

    FloatAsset* r = nullptr;
    FloatAsset* g = nullptr;
    FloatAsset* b = nullptr;
    FloatAsset* a = nullptr;
    bool connected = false;

    void Value(Color value) override;
    // Once: the present colour goes into the channels, then the colour follows them.
    void ConnectChildren() override;
    void OnElementChange(float);
    // Catalogue keys "r", "g", "b" and "a" name the channel assets.
    void LoadAuthoring(const nlohmann::json& entry) override;
};
