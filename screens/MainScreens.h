#pragma once
// The main scene's screens and popups in one go: a screen canvas whose visual state has one look
// per game state, the screen manager with every message popup on a canvas above it, the back
// key, the home screen with its song list (Menu), the own-songs import card and its popups, the
// locked song's explanation, the loading screen (LoadSong) and the run's touch layers (the pre-run
// screen in Tutorial and FirstTime_Tutorial, the hold screen in Hold_Tutorial, the wait-for-revive
// screen in WaitForRevive). More screens join with ShowIn before Finish:
//
//   MainScreens screens = BuildMainScreens(root, &journal);
//   screens.ShowIn(hud, {GameState::Start, GameState::Play, GameState::Hold_Tutorial});
//   screens.Finish();          // makes the looks; the manager shows the present state's first
#include <initializer_list>
#include <utility>
#include <vector>

#include "assets/GameState.h"

namespace engine {
class GameObject;
class VisualState;
} // namespace engine
class BackgroundMusic;
class OpenFileBrowser;
class UI_Home;
class UI_HoldTutorial;
class UI_Shop;
class UI_LoadingSong;
class UI_Manager;
class UI_Tutorial;
class UI_WaitForRevive;
struct ScreenJournal;

struct MainScreens {
    UI_Manager* manager = nullptr;
    engine::VisualState* looks = nullptr;
    engine::GameObject* screenCanvas = nullptr;
    engine::GameObject* popupCanvas = nullptr;
    UI_Home* home = nullptr;
    BackgroundMusic* music = nullptr;      // the menu music and song previews
    UI_Shop* shop = nullptr;               // the theme shop (Shop)
    OpenFileBrowser* importCard = nullptr; // at the foot of the home screen
    UI_LoadingSong* loading = nullptr;
    UI_Tutorial* tutorial = nullptr;
    UI_HoldTutorial* hold = nullptr;
    UI_WaitForRevive* waitForRevive = nullptr;

    // `screen` (an object under screenCanvas) shows in these states and hides in every other.
    void ShowIn(engine::GameObject* screen, std::initializer_list<GameState> states);
    // One look per game state, named after it. Call once, after the last ShowIn.
    void Finish();

private:
    std::vector<std::pair<engine::GameObject*, std::vector<GameState>>> screens;
};

MainScreens BuildMainScreens(engine::GameObject* root, ScreenJournal* journal = nullptr);
