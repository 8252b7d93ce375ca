#pragma once
// A toggle for a BoolAsset: flipping it writes the asset at once.
#include "assets/BoolAsset.h"
#include "screens/debug/VAssetConfig.h"

namespace engine {
class Toggle;
}

class VToggle : public VAssetConfig<BoolAsset> {
public:
    engine::Toggle* toggle = nullptr;
    bool revertValue = false;

    void Validate() override;
    void Init() override;
    void OnClickRevert();

protected:
    void Unsubscribe() override;
    void OnAssetChanged() override;

private:
    void OnToggle(bool on);
    bool writing = false;
};
