/*
 * Ties a slider to a float asset, rounding each move to a step before it is written. Validate sets
 * the range and Init the revert value, the subscription and the step. Writes made here are marked
 * by writing, so OnAssetChanged takes a new revert value only from changes made elsewhere.
 */
#include "screens/debug/VSlider.h"

#include <cmath>

#include "assets/Ruvo_Helper.h"
#include "engine/ui/Slider.h"

std::pair<float, float> VSlider::RangeOf(const FloatAsset& asset) {
    if (asset.max > asset.min) return {asset.min, asset.max};
    const float v = const_cast<FloatAsset&>(asset).Value();
    // At least 1 either way: a value of 0.2 gives -0.8 to 1.2.
    const float span = std::max(1.0f, std::abs(v));
    return {v - span, v + span};
}

void VSlider::Validate() {
    VAssetConfig::Validate();
    if (asset == nullptr || slider == nullptr) return;
    const auto [low, high] = RangeOf(*asset);
    slider->minValue(low);
    slider->maxValue(high);
    slider->SetValueWithoutNotify(asset->Value());
    Show(asset->Value());
    Init();
}

void VSlider::Init() {
    if (asset == nullptr || slider == nullptr) return;
    revertValue = asset->Value();
    slider->SetValueWithoutNotify(revertValue);
    slider->onValueChanged.Remove(this, &VSlider::OnSlider);
    slider->onValueChanged.Add(this, &VSlider::OnSlider);
    Show(revertValue);
    // An accuracy set beforehand is kept. Otherwise it is a power of ten: a range of 3 gives 2 -
    // 0.48, rounded up to 2, so 100 steps per unit.
    if (accuracy == 0) {
        const auto [low, high] = RangeOf(*asset);
        accuracy = std::pow(10.0f, std::ceil(2.0f - std::log10(high - low)));
    }
}

void VSlider::Unsubscribe() {
    if (slider != nullptr) slider->onValueChanged.Remove(this, &VSlider::OnSlider);
}

void VSlider::OnSlider(float value) {
    if (asset == nullptr) return;
    // With an accuracy of 100, 0.4567 becomes 46 / 100 = 0.46.
    const float v = std::round(accuracy * value) / accuracy;
    Show(v);
    writing = true;
    asset->Value(v);
    writing = false;
}

void VSlider::OnClickRevert() {
    if (slider == nullptr || asset == nullptr) return;
    slider->value(revertValue);
    // The slider clamps to its range: a value in force outside it comes back through the asset.
    if (asset->Value() != revertValue) asset->Value(revertValue);
    Show(asset->Value());
}

void VSlider::OnAssetChanged() {
    if (writing || slider == nullptr) return;
    revertValue = asset->Value();
    slider->SetValueWithoutNotify(revertValue);
    Show(revertValue);
}

void VSlider::Show(float value) {
    if (valueTf != nullptr) valueTf->text(Ruvo_Helper::NumberText(value));
}
