#pragma once
// A shared text (addresses, labels, the selected song's name).
#include <string>

#include "assets/AssetT.h"

class StringAsset : public AssetT<std::string> {
public:
    using AssetT::AssetT;
};
