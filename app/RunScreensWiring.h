#pragma once
// The run's screens in the main scene: the in-play screen, the revive offer (Revive) and the
// result (End), joined to the main screens before their Finish and kept for the scene's life.
// The offer is answered through its buttons; the result screen is where a run is credited (it
// stores the run once as it shows), so the game stores a run itself only when no result screen
// showed it.
//
//   MainScreens screens = BuildMainScreens(root, &journal);
//   RunScreensWiring::Add(screens, root);
//   screens.Finish();
//   ... in the revive state: RunScreensWiring::PressRevive(); at the end: ResultOnScreen()
#include <cstdint>
#include <optional>

struct MainScreens;
class Text3D;
class UI_Continue;
namespace engine {
class GameObject;
}

// What the result screen showed of its run.
struct ShownResult {
    int32_t score = 0;
    int32_t stars = 0;
    int32_t diamonds = 0;
};

class RunScreensWiring {
public:
    // Adds the run screens to `screens` and keeps them with `root` (the main scene's root).
    static void Add(MainScreens& screens, engine::GameObject* root);
    // The in-play screen shows the run's score on the play scene's 3D digits (nothing when the
    // main scene has no run screens, as a play scene alone).
    static void ShowScoreOn(Text3D* digits);
    // The revive offer while it is on screen, else null.
    static UI_Continue* OfferOnScreen();
    // Presses the offer's buttons as a player would: diamonds when the balance allows, else the
    // rewarded video. False when no offer is on screen or the press did not reach the button.
    static bool PressRevive();
    // Presses the result's button that doubles the run's diamonds after a video, when it is shown
    // and can be pressed (an interstitial may cover the screen first). True when pressed.
    static bool PressDoubleDiamonds();
    // The doubling's button is still shown (no reward yet) on the result on screen.
    static bool DoublingOffered();
    // Watches the result's video for twice the run's diamonds, as a player would: presses its
    // button once it can be pressed and plays frames until the video's reward, at most maxFrames.
    // True when the diamonds were doubled.
    static bool DoubleDiamonds(int maxFrames = 60 * 15);
    // Presses the offer's Restart: the song starts over from its loading. False when no offer is on
    // screen.
    static bool PressRestart();
    // What the result screen shows, while it is on screen (it has credited the run then).
    static std::optional<ShownResult> ResultOnScreen();
};
