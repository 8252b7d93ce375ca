#pragma once
// The menu's sound switch: look 1 while the game's sound is on, 0 while it is off. A tap turns
// the volume to 0 or back to 0.5, marks that the player chose (so the menu music no longer picks
// its own volume) and keeps the choice in the preferences for the next start.
//
//   auto* mute = button->AddComponent<ToggleMute>();
//   mute->gameUIVolume = AssetRegistry::Get<FloatAsset>("menu.volume");
//   ToggleMute::Restore(mute->gameUIVolume);   // at start-up, before the menu music starts
#include "engine/Component.h"

class FloatAsset;
namespace engine {
class VisualState;
}

class ToggleMute : public engine::Component {
public:
    static constexpr const char* SettingAudioTracking = "SettingAudioTracking";
    // Where the chosen volume is kept.
    static constexpr const char* VolumeKey = "SettingAudioVolume";
    static constexpr float OnVolume = 0.5f;

    engine::VisualState* vs = nullptr;
    FloatAsset* gameUIVolume = nullptr;

    void Toggle();
    void OnEnable() override { Refresh(); }
    // Puts the volume the player chose at an earlier start back into `volume`.
    static void Restore(FloatAsset* volume);
    static bool Muted(FloatAsset* volume);

private:
    void Refresh();
};
