/*
 * Keeps the slider, the offset asset and the stored preference in step. A slider move writes the
 * rounded value to the asset, whose listener rebuilds the notes, and then saves it; Restore brings
 * the saved value back into the asset.
 */
#include "screens/home/AdjustMidiOffset.h"

#include <cmath>

#include <fmt/format.h>

#include "assets/FloatAsset.h"
#include "engine/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "gameplay/ListNoteDataAsset.h"

void AdjustMidiOffset::OnEnable() {
    if (slider == nullptr || midiOffsetAsset == nullptr) return;
    // The slider takes the asset's value before its listener is added, so opening the settings
    // does not count as a move and saves nothing.
    slider->value(midiOffsetAsset->Value());
    Show(slider->value());
    slider->onValueChanged.Add(this, &AdjustMidiOffset::OnSlider);
    midiOffsetAsset->AddListener(this, &AdjustMidiOffset::OnChangeOffset);
}

void AdjustMidiOffset::OnDisable() {
    if (slider != nullptr) slider->onValueChanged.Remove(this, &AdjustMidiOffset::OnSlider);
    if (midiOffsetAsset != nullptr) midiOffsetAsset->RemoveListener(this, &AdjustMidiOffset::OnChangeOffset);
}

void AdjustMidiOffset::OnSlider(float value) {
    // Rounds to whole milliseconds: 0.12345 becomes 123.45, then 123, then 0.123.
    const float rounded = std::round(value * 1000.0f) / 1000.0f;
    if (midiOffsetAsset != nullptr) midiOffsetAsset->Value(rounded);
    engine::Prefs::SetFloat(OffsetKey, rounded);
    engine::Prefs::Save();
    Show(rounded);
}

void AdjustMidiOffset::OnChangeOffset(float) {
    // Nothing to rebuild before the first song has loaded.
    if (noteList != nullptr && !noteList->bytes.empty()) noteList->Refresh();
}

void AdjustMidiOffset::Show(float value) {
    if (text != nullptr) text->text(fmt::format("{:+.3f} s", value));
}

void AdjustMidiOffset::Restore(FloatAsset* offset) {
    // Without a stored key the asset keeps the value it already has instead of being set to 0.
    if (offset == nullptr || !engine::Prefs::HasKey(OffsetKey)) return;
    offset->Value(engine::Prefs::GetFloat(OffsetKey, 0.0f));
}
