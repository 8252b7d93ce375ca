/*
 * Keeps a slider, its number text and an integer asset in step. Validate sets the range and calls
 * Init, which takes the revert value and subscribes; after that OnSlider carries moves to the
 * asset and OnAssetChanged carries outside writes to the slider. The writing flag separates the
 * two, so dragging leaves the revert value alone.
 */
#include "screens/debug/VIntSlider.h"

#include <cmath>
#include <cstdlib>

#include "engine/ui/Slider.h"

std::pair<int32_t, int32_t> VIntSlider::RangeOf(IntAsset& asset) {
    if (asset.max > asset.min) return {asset.min, asset.max};
    const int32_t v = asset.Value();
    // At least 10 either way: a value of 3 gives -7 to 13, a value of 50 gives 0 to 100.
    const int32_t span = std::max(10, std::abs(v));
    return {v - span, v + span};
}

void VIntSlider::Validate() {
    VAssetConfig::Validate();
    if (asset == nullptr || slider == nullptr) return;
    const auto [low, high] = RangeOf(*asset);
    slider->minValue(float(low));
    slider->maxValue(float(high));
    slider->SetValueWithoutNotify(float(asset->Value()));
    Show(asset->Value());
    Init();
}

void VIntSlider::Init() {
    if (asset == nullptr || slider == nullptr) return;
    revertValue = asset->Value();
    slider->SetValueWithoutNotify(float(revertValue));
    // Init runs from both Validate and OnEnable; removing first keeps a single subscription.
    slider->onValueChanged.Remove(this, &VIntSlider::OnSlider);
    slider->onValueChanged.Add(this, &VIntSlider::OnSlider);
    Show(revertValue);
}

void VIntSlider::Unsubscribe() {
    if (slider != nullptr) slider->onValueChanged.Remove(this, &VIntSlider::OnSlider);
}

void VIntSlider::OnSlider(float value) {
    if (asset == nullptr) return;
    const float n = std::round(value);
    // Setting the slider to n below comes back here: within 0.01 of a whole number is done.
    if (std::abs(value - n) < 0.01f && asset->Value() == int32_t(n)) return;
    slider->SetValueWithoutNotify(n);
    Show(int32_t(n));
    writing = true;
    asset->Value(int32_t(n));
    writing = false;
}

void VIntSlider::OnClickRevert() {
    if (slider == nullptr || asset == nullptr) return;
    slider->value(float(revertValue));
    if (asset->Value() != revertValue) asset->Value(revertValue);
    Show(asset->Value());
}

void VIntSlider::OnAssetChanged() {
    if (writing || slider == nullptr) return;
    revertValue = asset->Value();
    slider->SetValueWithoutNotify(float(revertValue));
    Show(revertValue);
}

void VIntSlider::Show(int32_t value) {
    if (valueTf != nullptr) valueTf->text(std::to_string(value));
}
