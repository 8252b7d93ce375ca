/*
 * Pulses an object on the beats of one spectrum channel and runs the overlay that picks the
 * channel and the sensitivity. The overlay is built on the first enable, then shown and hidden
 * with the component. Its buttons and slider write the component's fields; Update uses those
 * fields for the beat test, then ShowValues copies them back into the widgets, so a field changed
 * elsewhere shows too.
 */
#include "visuals/ChannelDebug.h"

#include <glm/common.hpp>
#include <string>

#include "assets/Ruvo_Helper.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "visuals/SpectrumKernel.h"

namespace {

constexpr const char* kHelp = "USE THIS TOOL TO SETUP THE COMPONENTS VARS : AUDIO CHANNEL / AUDIO "
                              "SENSIBILITY (Usually, only channels 0 => 20 "
                              "are useful)";
const glm::vec4 kSelected{1, 0, 0, 1}, kOther{1, 1, 1, 1};

// A rectangle spanning the screen's width between two fractions, `height` pixels high with its
// bottom `fromBottom` pixels up (or, with fromTop, its top that far down).
engine::RectTransform* Box(engine::GameObject* parent, const char* name, glm::vec2 across, float left,
                           float right, float height, float edge, bool fromTop) {
    // left and right are offsets from their own anchors, so an inset on the right is negative. The
    // help bar, 25 high and 10 from the top, gets vertical offsets -35 and -10.
    auto* rt = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    const float y = fromTop ? 1.0f : 0.0f;
    rt->anchorMin({across.x, y});
    rt->anchorMax({across.y, y});
    rt->pivot({0.0f, fromTop ? 1.0f : 0.0f});
    rt->offsetMin({left, fromTop ? -edge - height : edge});
    rt->offsetMax({right, fromTop ? -edge : edge + height});
    return rt;
}

engine::Label* Text(engine::RectTransform* rt, const std::string& text, float size) {
    auto* label = rt->gameObject().AddComponent<engine::Label>();
    label->text(text);
    label->fontSize = size;
    label->color = {0, 0, 0, 1};
    return label;
}

} // namespace

// Takes the rest scale that Update eases back to; with no object yet it stays at one.
void ChannelDebug::Start() {
    if (theObject) oldLocalScale = theObject->transform().localScale();
}

void ChannelDebug::OnEnable() {
    if (!overlay) BuildOverlay();
    overlay->SetActive(true);
}

void ChannelDebug::OnDisable() {
    if (overlay) overlay->SetActive(false);
}

void ChannelDebug::OnDestroy() {
    engine::GameObject::Destroy(overlay);
    // ShowValues and OnDisable test this pointer, so clearing it keeps them off the destroyed
    // widgets.
    overlay = nullptr;
}

void ChannelDebug::Update() {
    if (theObject) {
        engine::Transform& t = theObject->transform();
        if (SpectrumKernel::IsBeat(audioChannel, audioSensibility)) t.localScale(glm::vec3(scalefactor));
        // The clamp stops a long frame from overshooting: with lerpTime 5, 0.02 s closes a tenth
        // of the distance and 0.2 s or more all of it. The easing runs in the beat's own frame
        // too, so a pulse from 1 to 2 shows as 1.9 there.
        const float k = glm::clamp(lerpTime * engine::Time::deltaTime(), 0.0f, 1.0f);
        t.localScale(glm::mix(t.localScale(), oldLocalScale, k));
    }
    ShowValues();
}

void ChannelDebug::BuildOverlay() {
    // Pixel for pixel over everything else, like a debug layer.
    overlay = engine::GameObject::Create("ChannelDebug");
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
    canvas->sortingOrder = 1000;

    engine::RectTransform* help = Box(overlay, "Help", {0, 1}, 10, -10, 25, 10, true);
    help->gameObject().AddComponent<engine::Image>()->color = {1, 1, 1, 0.8f};
    Text(Box(&help->gameObject(), "Text", {0, 1}, 4, -4, 25, 0, true), kHelp, 11);

    for (int i = 0; i < kChannels; ++i) {
        const float from = static_cast<float>(i) / kChannels, to = static_cast<float>(i + 1) / kChannels;
        // Channel 4 spans 0.1 to 0.125 of the width; the equal offsets shift the row 12 pixels
        // right without changing the button widths.
        engine::RectTransform* rt =
            Box(overlay, ("Channel " + std::to_string(i)).c_str(), {from, to}, 12, 12, 25, 75, false);
        channelButtons.push_back(rt->gameObject().AddComponent<engine::Image>());
        rt->gameObject().AddComponent<engine::Button>()->onClick.Add(engine::EventKey(this),
                                                                     [this, i] { Select(i); });
        Text(Box(&rt->gameObject(), "Number", {0, 1}, 0, 0, 25, 0, false), std::to_string(i), 14);
    }

    engine::RectTransform* track = Box(overlay, "Sensibility", {0, 1}, 15, -15, 40, 20, false);
    track->gameObject().AddComponent<engine::Image>()->color = {1, 1, 1, 0.5f};
    slider = track->gameObject().AddComponent<engine::Slider>();
    slider->value(audioSensibility);
    slider->onValueChanged.Add(engine::EventKey(this), [this](float v) { audioSensibility = v; });
    marker = Box(&track->gameObject(), "Marker", {0, 0}, 0, 3, 40, 0, false);
    marker->gameObject().AddComponent<engine::Image>()->color = {1, 0, 0, 1};

    engine::RectTransform* box = Box(overlay, "Values", {0, 1}, 15, -15, 25, 110, false);
    box->gameObject().AddComponent<engine::Image>()->color = {1, 1, 1, 0.8f};
    values = Text(box, "", 14);
    // Comes last because ShowValues uses marker and values untested, taking a set overlay to mean
    // that they exist.
    ShowValues();
}

// The beat test and the text read audioChannel, the red button follows currentChannel, so both are
// set together.
void ChannelDebug::Select(int channel) {
    audioChannel = currentChannel = channel;
}

void ChannelDebug::ShowValues() {
    if (!overlay) return;
    for (int i = 0; i < static_cast<int>(channelButtons.size()); ++i)
        channelButtons[static_cast<size_t>(i)]->color = i == currentChannel ? kSelected : kOther;
    if (slider && slider->value() != audioSensibility) slider->SetValueWithoutNotify(audioSensibility);
    // The marker stands at the sensitivity along the slider, as tall as the sensitivity is high.
    marker->anchorMin({audioSensibility, 0});
    marker->anchorMax({audioSensibility, 0});
    // At 0.15 the marker is 6 pixels high; at 1 it fills the track's 40.
    marker->sizeDelta({3, 40 * audioSensibility});
    values->text("AUDIO CHANNEL = " + std::to_string(audioChannel) +
                 " /  AROUND AUDIO SENSIBILITY VALUE = " + Ruvo_Helper::NumberText(audioSensibility));
}
