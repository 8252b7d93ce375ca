#pragma once
// A shared folder entry (the file chosen in the file browser).
#include "assets/AssetT.h"
#include "assets/FileData.h"

class FileAsset : public AssetT<FileData> {
public:
    using AssetT::AssetT;
};
