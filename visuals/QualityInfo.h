#pragma once
// One graphics quality preset, and the shared assets that hold one preset and the list of them.
#include <cstdint>

#include "assets/AssetT.h"
#include "assets/Fields.h"
#include "assets/ListAsset.h"

struct QualityInfo {
    int32_t antiliasLevel = 0;      // anti-aliasing exponent: 2^level samples
    int32_t shadowResolution = 0;   // 0 no shadows; n >= 1 hard shadows at resolution level n - 1
    int32_t targetFramerate = 60;   // frames per second
    float shadowDistance = 40.0f;   // world units from the camera
    float resolutionPercent = 1.0f; // render scale before the HD factor
    bool particles = true;
    bool fog = true;
    bool operator==(const QualityInfo&) const = default;
};
ORBALO_FIELDS(QualityInfo, antiliasLevel, shadowResolution, targetFramerate, shadowDistance,
              resolutionPercent, particles, fog)

class QualityAsset : public AssetT<QualityInfo> {
public:
    using AssetT::AssetT;
};

class ListQualityAsset : public ListAsset<QualityInfo, QualityAsset> {
public:
    using ListAsset::ListAsset;
};
