#pragma once
// Shapes for loading screens: the loader's state, a value asset holding it, and the trio of
// progress, status and error assets a loading screen can show.
#include <cstdint>

#include "assets/AssetT.h"
#include "assets/FloatAsset.h"
#include "assets/StringAsset.h"

enum class LoaderState : int32_t {
    Idle = 0,
    Start = 1,
    Progress = 2,
    Error = 3,
    Timeout = 4,
    Cancel = 5,
    Complete = 6
};
ORBALO_ENUM_NAMES(LoaderState, Idle, Start, Progress, Error, Timeout, Cancel, Complete)

class LoaderStateAsset : public AssetT<LoaderState> {
public:
    using AssetT::AssetT;
};

class LoaderInfo : public Asset {
public:
    using Asset::Asset;

    FloatAsset* progress = nullptr;
    LoaderStateAsset* status = nullptr;
    StringAsset* error = nullptr;

    // Catalogue keys "progress", "status" and "error" name the three assets.
    void LoadAuthoring(const nlohmann::json& entry) override;
};

class LoaderAsset : public Asset {
public:
    using Asset::Asset;
};
