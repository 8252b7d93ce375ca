#pragma once
// The screen over the track during a run, built in code: the score (shown on the play scene's 3D
// digits, punched as it rises), the progress bar with its three stars and the run's diamonds, and
// the endless banner.
//   GamePlayScreen play = BuildGamePlayScreen(screenCanvas);   // inactive, named "UI_GamePlay"
//   screens.ShowIn(play.root, {GameState::Start, GameState::Play, ...});
namespace engine {
class GameObject;
}
class UI_EndlessMode;
class UI_GamePlay;
class UI_GamePlayCanvas;

struct GamePlayScreen {
    engine::GameObject* root = nullptr;
    UI_GamePlay* score = nullptr;
    UI_GamePlayCanvas* progress = nullptr;
    UI_EndlessMode* endless = nullptr;
};

GamePlayScreen BuildGamePlayScreen(engine::GameObject* canvas);
