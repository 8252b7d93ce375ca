#pragma once
// A slider for a FloatAsset between the asset's min and max, in steps of `accuracy` (100 steps
// over a range of 1, 10 over a range of 10). Moving it writes the asset at once; revert puts
// back the value it had when the control was enabled (or last set from elsewhere).
#include "assets/FloatAsset.h"
#include "screens/debug/VAssetConfig.h"

namespace engine {
class Slider;
}

class VSlider : public VAssetConfig<FloatAsset> {
public:
    engine::Slider* slider = nullptr;
    engine::Label* valueTf = nullptr;
    float revertValue = 0;
    float accuracy = 0; // 0 until computed from the range

    void Validate() override;
    void Init() override;
    void OnClickRevert();

    // The slider's range for an asset: its min and max, or, when they are unset (max <= min),
    // a span around the present value so the slider still moves it.
    static std::pair<float, float> RangeOf(const FloatAsset& asset);

protected:
    void Unsubscribe() override;
    void OnAssetChanged() override;

private:
    void OnSlider(float value);
    void Show(float value);
    bool writing = false;
};
