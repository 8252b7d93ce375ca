#pragma once
// Small pieces the screens and popups are built from in code: rectangles, labels, buttons and
// the popup frame (a shade over the screen that takes every press, and a panel in the middle
// that scales in and out). Sizes are canvas units of the 1080x1920 reference layout, so text
// stays readable down to a 540x960 window.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {
class Button;
class Canvas;
class GameObject;
class Label;
class RectTransform;
class Transform;
} // namespace engine

namespace screens {

inline constexpr glm::vec4 PanelColour{0.13f, 0.12f, 0.24f, 1.0f};
inline constexpr glm::vec4 TextColour{0.96f, 0.96f, 1.0f, 1.0f};
inline constexpr glm::vec4 YesColour{1.0f, 0.85f, 0.3f, 1.0f};
inline constexpr glm::vec4 NoColour{0.86f, 0.88f, 0.98f, 1.0f};

// A root canvas on `object` that shows the whole reference layout in a window of any shape (a
// portrait layout whole in a landscape window, with room beside it), drawn at `sortingOrder`.
engine::Canvas* AddScreenCanvas(engine::GameObject* object, int sortingOrder);

engine::RectTransform* Rect(engine::GameObject* object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                            glm::vec2 position, glm::vec2 size);
// A label centred at `position` of its parent, in a box of `box`.
engine::Label* Text(engine::GameObject* parent, const std::string& name, std::string text, float size,
                    glm::vec2 position, glm::vec2 box);
// Puts one line of `text` (a song title) in `label` at `fontSize`, or smaller when it is wider
// than the label: down to three quarters of the size, and past that cut short with an ellipsis.
void FitLine(engine::Label* label, std::string text, float fontSize);
// A button named `name` (what a test presses) with a caption.
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                           glm::vec2 position, glm::vec2 size = {600.0f, 130.0f},
                           glm::vec4 colour = YesColour);

// A bar centred at `position`: returns the fill, whose right anchor is the progress (0 to 1).
engine::RectTransform* MakeProgressBar(engine::GameObject* parent, glm::vec2 position);

struct PopupFrame {
    engine::GameObject* root = nullptr;  // the popup's object, named after its class
    engine::GameObject* panel = nullptr; // what its parts hang on
    engine::Transform* tween = nullptr;  // the panel's transform, scaled in and out
};
// An inactive popup under `parent` (a canvas object).
PopupFrame MakePopupFrame(engine::GameObject* parent, const std::string& name, glm::vec2 panelSize);

} // namespace screens
