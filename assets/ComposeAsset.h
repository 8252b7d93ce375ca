#pragma once
// Base of value assets whose value is assembled from other assets (a colour made of channels).
#include "assets/AssetT.h"

template <class T> class ComposeAsset : public AssetT<T> {
public:
    using AssetT<T>::AssetT;
};
