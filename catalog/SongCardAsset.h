#pragma once
// The song last chosen; saved so the next start can offer it again.
#include "assets/AssetT.h"
#include "catalog/SongCardData.h"

class SongCardAsset : public AssetT<SongCardData> {
public:
    using AssetT::AssetT;
};
