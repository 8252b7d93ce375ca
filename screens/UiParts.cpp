/*
 * Builds the common pieces of the screens in code, each as a new object with a rectangle and its
 * drawing components. The larger pieces are made from the smaller ones: MakeButton uses Rect and
 * Text, and the progress bar and popup frame use Rect. Callers get back the part they go on to
 * change, such as the label, the button or the bar's fill. FitLine works on an existing label and
 * measures with its font.
 */
#include "screens/UiParts.h"

#include <algorithm>

#include "audio/Ruvo_Audio.h"
#include "engine/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace screens {

engine::Canvas* AddScreenCanvas(engine::GameObject* object, int sortingOrder) {
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

// With equal anchors, size is the real size and position is the offset from that point of the
// parent. With anchors {0, 0} and {1, 1}, size is added to the parent's, so a zero size fills it.
engine::RectTransform* Rect(engine::GameObject* object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                            glm::vec2 position, glm::vec2 size) {
    engine::RectTransform* rect = object->AddComponent<engine::RectTransform>();
    rect->Place(anchorMin, anchorMax, position, size);
    return rect;
}

engine::Label* Text(engine::GameObject* parent, const std::string& name, std::string text, float size,
                    glm::vec2 position, glm::vec2 box) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
    engine::Label* label = object->AddComponent<engine::Label>();
    label->text(std::move(text));
    label->fontSize = size;
    label->color = TextColour;
    return label;
}

namespace {
// Drops the last UTF-8 character and the spaces before it.
void DropLastCharacter(std::string& text) {
    // UTF-8 continuation bytes have 10 as their top bits. For a two-byte character such as C3 A9,
    // the loop drops A9 and the next line drops the lead byte C3, so no half character is left.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
    // Without this, a cut after a word would leave a space before the ellipsis.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}
} // namespace

void FitLine(engine::Label* label, std::string text, float fontSize) {
    label->fontSize = fontSize;
    label->wrap = false;
    engine::Font* font = engine::Font::Get(label->font);
    auto* rect = label->gameObject().GetComponent<engine::RectTransform>();
    // Nothing can be measured without a font and a rectangle, so the text goes in whole at the
    // full size.
    if (font == nullptr || rect == nullptr) return label->text(std::move(text));
    // Glyphs are placed on whole pixels of the window's size, a little wider than measured here.
    const float room = rect->rect().width() * 0.96f;
    const float needed = font->Layout(text, fontSize).size.x;
    // Scales the size by room over needed, with a floor. At size 50 with room 480, a text 600 wide
    // gets 40; one 960 wide would get 25 and stops at 37.5, so it is cut below.
    if (needed > room) label->fontSize = std::max(fontSize * 0.75f, fontSize * room / needed);
    if (font->Layout(text, label->fontSize).size.x > room) {
        const std::string ellipsis = "\u2026";
        // The ellipsis is measured with the text, so the final line fits including it. If even one
        // character is too wide, the loop ends on empty text and only the ellipsis remains.
        while (!text.empty() && font->Layout(text + ellipsis, label->fontSize).size.x > room)
            DropLastCharacter(text);
        text += ellipsis;
    }
    label->text(std::move(text));
}

engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                           glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    engine::Image* back = object->AddComponent<engine::Image>();
    back->sprite = "rounded";
    back->sliced = true;
    back->color = colour;
    engine::Button* button = object->AddComponent<engine::Button>();
    // The extra key number sets this handler apart from the one a caller adds under the plain key,
    // as UI_SongList does, so that a press runs both.
    button->onClick.Add(engine::EventKey(button, 1), [] {
        // Without an audio player the press still works, just silently.
        if (Ruvo_Audio::Api() != nullptr) Ruvo_Audio::Play("tap");
    });
    engine::Label* label =
        Text(object, "Caption", caption, 52.0f, {0.0f, 0.0f}, size - glm::vec2(20.0f, 10.0f));
    label->color = {0.12f, 0.12f, 0.22f, 1.0f};
    return button;
}

engine::RectTransform* MakeProgressBar(engine::GameObject* parent, glm::vec2 position) {
    engine::GameObject* bar = engine::GameObject::Create("ProgressBar", parent);
    Rect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {860.0f, 48.0f});
    engine::Image* track = bar->AddComponent<engine::Image>();
    track->sprite = "rounded";
    track->sliced = true;
    track->color = {1.0f, 1.0f, 1.0f, 0.18f};
    track->raycastTarget = false;
    engine::GameObject* fill = engine::GameObject::Create("Fill", bar);
    // Both x anchors start at the left edge with no extra size, so the fill has no width. Moving
    // the right anchor to 0.5 makes it 430 wide in the 860 bar.
    engine::RectTransform* area = Rect(fill, {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    area->pivot({0.0f, 0.5f});
    engine::Image* image = fill->AddComponent<engine::Image>();
    image->sprite = "rounded";
    image->sliced = true;
    image->color = YesColour;
    image->raycastTarget = false;
    return area;
}

PopupFrame MakePopupFrame(engine::GameObject* parent, const std::string& name, glm::vec2 panelSize) {
    PopupFrame frame;
    frame.root = engine::GameObject::Create(name, parent);
    Rect(frame.root, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // The shade takes every press, so nothing behind the popup reacts while it is open; dark
    // enough that the screen behind does not compete with the panel's own texts.
    frame.root->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.05f, 0.75f};
    frame.panel = engine::GameObject::Create("Panel", frame.root);
    Rect(frame.panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, panelSize);
    engine::Image* back = frame.panel->AddComponent<engine::Image>();
    back->sprite = "rounded";
    back->sliced = true;
    back->color = PanelColour;
    // Only the panel is scaled; the shade on the root keeps covering the whole screen meanwhile.
    frame.tween = &frame.panel->transform();
    frame.root->SetActive(false);
    return frame;
}

} // namespace screens
