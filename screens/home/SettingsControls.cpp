/*
 * Fills the settings popup with a sound switch and a slider for the music offset. Both stored
 * choices are restored first; then the popup's panel is looked up in the manager's list, its
 * parent gets a scaler for short windows, and the two controls are built on the panel. Each
 * control works on a FloatAsset fetched under the same name that its restore call uses. The caller
 * receives pointers to both controls.
 */
#include "screens/home/SettingsControls.h"

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "audio/ToggleMute.h"
#include "engine/GameObject.h"
#include "engine/VisualState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "gameplay/ListNoteDataAsset.h"
#include "screens/UI_Manager.h"
#include "screens/UiParts.h"
#include "screens/home/AdjustMidiOffset.h"
#include "screens/home/FitToShortScreen.h"

namespace {

// The first entry that matches wins. The result is null when no Settings entry has both its popup
// and its tween object set, so callers must check it.
engine::GameObject* SettingsPanel(UI_Manager& manager) {
    for (Popup& entry : manager.popup)
        if (entry.state == PopupState::Settings && entry.popup.get() != nullptr &&
            entry.tweenObject != nullptr)
            return &entry.tweenObject->gameObject();
    return nullptr;
}

ToggleMute* BuildSoundSwitch(engine::GameObject* panel) {
    screens::Text(panel, "SoundLabel", "Sound", 52.0f, {-220.0f, 250.0f}, {360.0f, 80.0f});
    engine::Button* button = screens::MakeButton(panel, "ToggleMute", "", {220.0f, 250.0f}, {300.0f, 120.0f});
    engine::GameObject* object = &button->gameObject();
    engine::GameObject* on = &screens::Text(object, "SoundOn", "On", 52.0f, {0, 0}, {260, 100})->gameObject();
    engine::GameObject* off =
        &screens::Text(object, "SoundOff", "Off", 52.0f, {0, 0}, {260, 100})->gameObject();
    for (engine::GameObject* caption : {on, off})
        caption->GetComponent<engine::Label>()->color = {0.12f, 0.12f, 0.22f, 1.0f};
    auto* mute = object->AddComponent<ToggleMute>();
    mute->gameUIVolume = AssetRegistry::Get<FloatAsset>("menu.volume");
    mute->vs = object->AddComponent<engine::VisualState>();
    // Both captions lie on the same spot at the button's centre, so the two states name them in
    // swapped roles and only one is meant to be read at a time.
    mute->vs->AddState("Off", {off}, {on});
    mute->vs->AddState("On", {on}, {off});
    button->onClick.Add(mute, &ToggleMute::Toggle);
    return mute;
}

engine::Slider* BuildSlider(engine::GameObject* panel, glm::vec2 at, glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create("MidiOffsetSlider", panel);
    screens::Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    auto* track = object->AddComponent<engine::Image>();
    track->sprite = "rounded";
    track->sliced = true;
    track->color = {1.0f, 1.0f, 1.0f, 0.18f};
    engine::GameObject* handle = engine::GameObject::Create("Handle", object);
    // The handle is anchored to the track's full height, so its 10 units are added to that height:
    // on a track 60 units high it becomes 70 by 70.
    engine::RectTransform* handleRect =
        screens::Rect(handle, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {size.y + 10.0f, 10.0f});
    auto* knob = handle->AddComponent<engine::Image>();
    knob->sprite = "rounded";
    knob->color = screens::YesColour;
    // Touches on the knob have to reach the track object, because that is where the Slider sits.
    knob->raycastTarget = false;
    auto* slider = object->AddComponent<engine::Slider>();
    slider->handleRect = handleRect;
    // The range is symmetric, so zero is at the middle of the track and the offset can go equally
    // far either way.
    slider->minValue(-0.3f);
    slider->maxValue(0.3f);
    return slider;
}

AdjustMidiOffset* BuildOffsetTuner(engine::GameObject* panel) {
    screens::Text(panel, "OffsetLabel", "Music offset", 48.0f, {0.0f, 90.0f}, {800.0f, 70.0f});
    engine::GameObject* object = engine::GameObject::Create("AdjustMidiOffset", panel);
    screens::Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -60.0f}, {800.0f, 240.0f});
    object->SetActive(false); // wired before it first listens
    auto* tuner = object->AddComponent<AdjustMidiOffset>();
    tuner->noteList = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
    tuner->midiOffsetAsset = AssetRegistry::Get<FloatAsset>("level.midi.offset");
    tuner->slider = BuildSlider(object, {0.0f, 40.0f}, {700.0f, 60.0f});
    tuner->text = screens::Text(object, "MidiOffsetValue", "", 48.0f, {0.0f, -60.0f}, {400.0f, 70.0f});
    // Which way to move it, for a player whose landings sound before or after the beat.
    engine::Label* hint = screens::Text(object, "MidiOffsetHint", "Right: platforms later, left: earlier",
                                        36.0f, {0.0f, -140.0f}, {800.0f, 60.0f});
    hint->color = {0.75f, 0.75f, 0.85f, 1.0f};
    object->SetActive(true);
    return tuner;
}

} // namespace

SettingsControls BuildSettingsControls(UI_Manager& manager) {
    SettingsControls built;
    // Restoring comes before the panel lookup so that the saved sound and offset apply even when
    // there is no settings panel to build on.
    ToggleMute::Restore(AssetRegistry::Get<FloatAsset>("menu.volume"));
    AdjustMidiOffset::Restore(AssetRegistry::Get<FloatAsset>("level.midi.offset"));
    engine::GameObject* panel = SettingsPanel(manager);
    // Without a panel both pointers in the result stay null.
    if (panel == nullptr) return built;
    // The popup's object covers its canvas; the panel is what scales in and out.
    panel->transform().parent()->gameObject().AddComponent<FitToShortScreen>()->designHeight = 1160.0f;
    built.mute = BuildSoundSwitch(panel);
    built.offset = BuildOffsetTuner(panel);
    return built;
}
