#pragma once
// Copies whole groups of asset values onto a set of target assets: each group holds source
// assets named like the targets plus a group suffix (ball.speed_hard feeds ball.speed when the
// suffix is _hard), and the first group whose switch is on wins, else the default group.
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/AssetT.h"
#include "assets/BoolAsset.h"

struct AssetGroup {
    BoolAsset* activeTarget = nullptr;
    std::vector<Asset*> Assets;
};

class ConfigGroup : public AssetT<std::vector<Asset*>> {
public:
    using AssetT::AssetT;

    std::vector<AssetGroup> groups;
    AssetGroup defaultGroup;
    // Variable name (suffix kept) to target, built on first use; the first target of a name wins.
    std::unordered_map<std::string, Asset*> dictAsset;

    void ReinitAsset();
    // Copies every source of the group into the target of the same name (suffix removed),
    // through the target's FromOtherAsset; read errors reach the caller.
    void setData(const AssetGroup& group);

    // Catalogue entry: "value" (target names), "groups" and "defaultGroup", each group an object
    // with "activeTarget" (a BoolAsset name) and "Assets" (source names).
    void LoadAuthoring(const nlohmann::json& entry) override;
    std::string ToJson() override;

protected:
    std::vector<Asset*> ReadJsonText(std::string_view text) override;

private:
    bool dictBuilt = false;
};
