#pragma once
// The shared popup state: writing a state opens that popup, None closes it. No history.
#include "assets/AssetT.h"
#include "assets/PopupState.h"

class PopupStateAsset : public AssetT<PopupState> {
public:
    using AssetT::AssetT;
};
