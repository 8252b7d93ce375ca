/*
 * Holds the builder functions for the rows of the tuning panel and registers them by name. Each
 * builder receives an empty root object, shapes it as a full-width row and hangs the parts on it
 * at fractions of the width. It then stores the parts in the row's control component, which the
 * revert button calls back.
 */
#include "screens/debug/EditorTemplates.h"

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "screens/UiParts.h"
#include "screens/debug/VIntSlider.h"
#include "screens/debug/VSlider.h"
#include "screens/debug/VToggle.h"

namespace screens::debug {
namespace {

constexpr glm::vec4 TrackColour{0.30f, 0.30f, 0.45f, 1.0f};
constexpr float FontSize = 32.0f;

// A row as wide as its parent, hanging from the top.
void MakeRow(engine::GameObject& root) {
    // The pivot at the top edge makes the anchored position the place of the row's top, which
    // AssetConfigGroup::Stack relies on when it sets each row to -y. With another pivot the rows
    // would be shifted by part of their height.
    screens::Rect(&root, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, RowHeight})->pivot({0.5f, 1.0f});
}

// What catches a press between the parts (so a drag there scrolls the list); unseen, so the
// software renderer does not fill the row twice.
void Backing(engine::GameObject& row) {
    row.AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
}

// A box anchored at `fromX`..`toX` of the row's width, as tall as the row less a margin.
engine::GameObject* Part(engine::GameObject& row, const char* name, float fromX, float toX) {
    // The negative size is a margin taken off the anchored box. In a row 1000 wide and 96 high, a
    // part from 0.40 to 0.74 is 332 by 80.
    engine::GameObject* part = engine::GameObject::Create(name, &row);
    screens::Rect(part, {fromX, 0.0f}, {toX, 1.0f}, {0.0f, 0.0f}, {-8.0f, -16.0f});
    return part;
}

// The object called `name` is the backing, and the returned label sits on its child "Text".
engine::Label* PartLabel(engine::GameObject& row, const char* name, float fromX, float toX,
                         engine::Label::Alignment alignment) {
    // Its own dark backing keeps the text readable over the run; the panel behind the rows is
    // left clear, as a full backing costs the software renderer more than a frame can spare.
    engine::GameObject* back = Part(row, name, fromX, toX);
    engine::Image* shade = back->AddComponent<engine::Image>();
    shade->color = {0.05f, 0.05f, 0.12f, 0.85f};
    // Presses pass through to the row's own backing, so a drag that starts on a text still scrolls
    // the list.
    shade->raycastTarget = false;
    engine::GameObject* text = engine::GameObject::Create("Text", back);
    screens::Rect(text, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-12.0f, 0.0f});
    engine::Label* label = text->AddComponent<engine::Label>();
    label->fontSize = FontSize;
    label->color = screens::TextColour;
    label->alignment = alignment;
    return label;
}

// The track keeps taking presses, while the fill lets them through to it. The fill starts with no
// width, both x anchors being at the left edge, and is handed to the slider as its fillRect.
engine::Slider* MakeSlider(engine::GameObject& row) {
    engine::GameObject* track = Part(row, "Slider", 0.40f, 0.74f);
    track->AddComponent<engine::Image>()->color = TrackColour;
    engine::Slider* slider = track->AddComponent<engine::Slider>();
    engine::GameObject* fill = engine::GameObject::Create("Fill", track);
    slider->fillRect = screens::Rect(fill, {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    engine::Image* fillImage = fill->AddComponent<engine::Image>();
    fillImage->color = screens::YesColour;
    fillImage->raycastTarget = false;
    return slider;
}

// Control may be any component with an OnClickRevert method; the row kinds need no common base for
// this.
template <class Control> engine::Button* MakeRevert(engine::GameObject& row, Control* control) {
    engine::GameObject* revert = Part(row, "Revert", 0.87f, 1.0f);
    revert->AddComponent<engine::Image>()->color = screens::NoColour;
    engine::Button* button = revert->AddComponent<engine::Button>();
    engine::Label* caption = screens::Text(revert, "Caption", "Revert", 28.0f, {0.0f, 0.0f}, {130.0f, 70.0f});
    caption->color = {0.12f, 0.12f, 0.22f, 1.0f};
    button->onClick.Add(control, &Control::OnClickRevert);
    return button;
}

// Serves each control type that has labelTf, slider and valueTf. The parts share the width without
// overlap: name to 0.40, slider to 0.74, value to 0.87, revert to 1.
template <class Control> void BuildSliderRow(engine::GameObject& root) {
    MakeRow(root);
    Backing(root);
    auto* control = root.AddComponent<Control>();
    control->labelTf = PartLabel(root, "Name", 0.0f, 0.40f, engine::Label::Alignment::Left);
    control->slider = MakeSlider(root);
    control->valueTf = PartLabel(root, "Value", 0.74f, 0.87f, engine::Label::Alignment::Center);
    MakeRevert(root, control);
}

// Name and revert take the same columns as in a slider row, so the rows line up. The box covers
// 0.40 to 0.48, and there is no value label because the check mark shows the state.
void BuildToggleRow(engine::GameObject& root) {
    MakeRow(root);
    Backing(root);
    auto* control = root.AddComponent<VToggle>();
    control->labelTf = PartLabel(root, "Name", 0.0f, 0.40f, engine::Label::Alignment::Left);
    engine::GameObject* box = Part(root, "Toggle", 0.40f, 0.48f);
    box->AddComponent<engine::Image>()->color = TrackColour;
    control->toggle = box->AddComponent<engine::Toggle>();
    engine::GameObject* check = engine::GameObject::Create("Checkmark", box);
    // Leaves 10 units of the box visible on each side of the mark.
    screens::Rect(check, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-20.0f, -20.0f});
    engine::Image* mark = check->AddComponent<engine::Image>();
    mark->color = screens::YesColour;
    mark->raycastTarget = false;
    control->toggle->checkmark = engine::Ref<engine::GameObject>(check);
    MakeRevert(root, control);
}

void BuildGroupButton(engine::GameObject& root) {
    MakeRow(root);
    root.AddComponent<engine::Image>()->color = screens::PanelColour;
    root.AddComponent<engine::Button>();
    PartLabel(root, "GroupName", 0.0f, 1.0f, engine::Label::Alignment::Left)->color = screens::YesColour;
}

} // namespace

// Has to run before a panel that uses these names starts: AssetConfigGroup asks for
// "Editor_GroupButton" by default. The names are the only link between the two, so a rename here
// must be made there too.
void RegisterEditorTemplates() {
    engine::Templates::Register("Editor_GroupButton", BuildGroupButton);
    engine::Templates::Register("Editor_VSlider", BuildSliderRow<VSlider>);
    engine::Templates::Register("Editor_VIntSlider", BuildSliderRow<VIntSlider>);
    engine::Templates::Register("Editor_VToggle", BuildToggleRow);
}

} // namespace screens::debug
