#pragma once
// The main scene, built in code: the game's analytics reports, the theme controller with the
// current theme, woken in stages once the splash lets the scene activate, and the main screens
// (the screen manager switching the screens and popups by game and popup state).
struct MainScreens;
struct ScreenJournal;

class MainScene {
public:
    static constexpr const char* Name = "Main";
    static void Build();
    // The screens of the main scene while it is open; null before it was built and once it is gone.
    static MainScreens* Screens();
    // What its screen manager showed since the scene was built; null without the scene.
    static ScreenJournal* Journal();
};
