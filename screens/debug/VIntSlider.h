#pragma once
// A slider for an IntAsset between the asset's min and max, in whole steps. Moving it writes
// the asset at once; revert puts back the value it had when the control was enabled (or last set
// from elsewhere).
#include "assets/IntAsset.h"
#include "screens/debug/VAssetConfig.h"

namespace engine {
class Slider;
}

class VIntSlider : public VAssetConfig<IntAsset> {
public:
    engine::Slider* slider = nullptr;
    engine::Label* valueTf = nullptr;
    int32_t revertValue = 0;

    void Validate() override;
    void Init() override;
    void OnClickRevert();

    // The asset's min and max, or a span around the present value when they are unset.
    static std::pair<int32_t, int32_t> RangeOf(IntAsset& asset);

protected:
    void Unsubscribe() override;
    void OnAssetChanged() override;

private:
    void OnSlider(float value);
    void Show(int32_t value);
    bool writing = false;
};
