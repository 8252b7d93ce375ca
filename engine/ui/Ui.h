#pragma once
// The UI as a whole: the walk the renderer draws from, hit tests, pointer routing and helpers
// for tests.
//
// Pointer routing: Ui::Install() adds it to the frame's early systems (call it once at start-up;
// it is never registered behind your back). It runs there, after input and the clock and before
// any Update, so a button's onClick and everything it starts happen in the frame of the release,
// and gameplay's Update can already ask IsPointerOverUi() about this frame's fingers. Each touch
// of engine::Input is routed on its own (the mouse is the first touch).
//
//   engine::Ui::Install();
//   for (const UiDrawItem& item : engine::Ui::BuildDrawList()) ... draw back to front
//   if (!engine::Ui::IsPointerOverUi()) steer the ball
//   engine::Ui::Press("Play");   // tests: a tap at the button's centre, routed like a finger
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/ui/UiDrawItem.h"

namespace engine {

class Button;
class GameObject;

class Ui {
public:
    static void Install();
    static void Uninstall();
    static bool installed();

    // Every visible graphic of the enabled canvases, back to front. The list is rebuilt by each
    // call (colours, switches and groups read afresh; the scene walked again only when its
    // rectangles appeared, went or moved in the hierarchy, and only the rectangles that moved
    // placed again) and stays valid until the next build (this or LaidOutList).
    static const std::vector<UiDrawItem>& BuildDrawList();
    // The last list built, while nothing that lays it out has changed since (no rectangle moved,
    // resized, appeared or went, no canvas rescaled, no hit or clip switch flipped); otherwise
    // a fresh one. Colours and texts may be a frame old: for hit tests, not for drawing.
    static const std::vector<UiDrawItem>& LaidOutList();
    // The topmost hittable item of `items` at a screen point (inside its clip), or null.
    static const UiDrawItem* HitTest(const std::vector<UiDrawItem>& items, glm::vec2 screen);
    // The topmost UI object at a screen point (over LaidOutList), or null.
    static GameObject* Raycast(glm::vec2 screen);

    // True while the finger (any finger for -1) is over UI that takes pointers, or has been held
    // since it pressed on such UI: a drag that starts on a button never steers the game.
    static bool IsPointerOverUi(int fingerId = -1);

    // Pixels a finger must move from its press before a drag begins.
    static float dragThreshold();
    static void dragThreshold(float pixels);

    // The first active button whose object has this name, or null.
    static Button* FindButton(std::string_view name);
    // Taps the named button's centre through the pointer routing: enter, down, up, click, exit
    // go to whatever is on top there, so a covering panel or a group that blocks input stops
    // the press. True when the button's onClick ran. An unknown name logs a warning.
    static bool Press(std::string_view name);

    // Routes this frame's touches (what the installed system runs).
    static void RoutePointers();
};

} // namespace engine
