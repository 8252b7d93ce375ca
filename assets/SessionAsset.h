#pragma once
// The number of this app run: counted up once per run in the preferences store, on first use.
#include "assets/IntAsset.h"

class SessionAsset : public IntAsset {
public:
    using IntAsset::IntAsset;

    void Init() override;
};
