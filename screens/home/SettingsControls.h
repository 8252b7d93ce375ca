#pragma once
// The settings popup's contents: the sound switch ("ToggleMute", On or Off) and the music offset
// tuner ("MidiOffsetSlider" with its value). Puts the sound and offset choices of an earlier start
// back first.
//
//   BuildSettingsControls(*screens.manager);   // after the popups are built
class AdjustMidiOffset;
class ToggleMute;
class UI_Manager;

struct SettingsControls {
    ToggleMute* mute = nullptr;
    AdjustMidiOffset* offset = nullptr;
};

SettingsControls BuildSettingsControls(UI_Manager& manager);
