#pragma once
// The music offset tuner of the settings: a slider that moves the chart against the music (in
// seconds, to the nearest millisecond) and rebuilds the level's timeline at once. The tuned
// offset is kept in the preferences, so a player's calibration outlives a restart.
#include "engine/Component.h"

class FloatAsset;
class ListNoteDataAsset;
namespace engine {
class Label;
class Slider;
} // namespace engine

class AdjustMidiOffset : public engine::Component {
public:
    static constexpr const char* OffsetKey = "SettingMidiOffset";

    ListNoteDataAsset* noteList = nullptr;
    FloatAsset* midiOffsetAsset = nullptr;
    engine::Slider* slider = nullptr;
    engine::Label* text = nullptr;

    void OnSlider(float value);
    void OnChangeOffset(float offset);
    void OnEnable() override;
    void OnDisable() override;

    // Puts the offset the player tuned at an earlier start back into `offset`.
    static void Restore(FloatAsset* offset);

private:
    void Show(float value);
};
