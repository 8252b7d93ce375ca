#pragma once
// The main scene, built in code: the game's analytics reports and the theme controller with the
// current theme, woken in stages once the splash lets the scene activate.
class MainScene {
public:
    static constexpr const char* Name = "Main";
    static void Build();
};
