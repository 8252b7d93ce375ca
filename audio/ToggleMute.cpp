/*
 * Moves a shared volume asset between silence and OnVolume, saving each tap at once so that
 * Restore can bring it back later.
 */
#include "audio/ToggleMute.h"

#include "assets/FloatAsset.h"
#include "engine/Prefs.h"
#include "engine/VisualState.h"

bool ToggleMute::Muted(FloatAsset* volume) {
    return volume != nullptr && volume->Value() <= 0.01f;
}

void ToggleMute::Refresh() {
    if (vs != nullptr && gameUIVolume != nullptr) vs->SetState(Muted(gameUIVolume) ? 0 : 1);
}

void ToggleMute::Toggle() {
    if (gameUIVolume == nullptr) return;
    gameUIVolume->Value(Muted(gameUIVolume) ? OnVolume : 0.0f);
    engine::Prefs::SetInt(SettingAudioTracking, 1);
    // Read after the change, so muting stores 0 and a later Restore brings back silence too.
    engine::Prefs::SetFloat(VolumeKey, gameUIVolume->Value());
    engine::Prefs::Save();
    Refresh();
}

void ToggleMute::Restore(FloatAsset* volume) {
    if (volume == nullptr || !engine::Prefs::HasKey(VolumeKey)) return;
    volume->Value(engine::Prefs::GetFloat(VolumeKey, OnVolume));
}
