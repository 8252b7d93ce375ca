#pragma once
// The full-screen touch layers over the run: a press anywhere moves the game on. The pre-run
// screen starts the run (Start), the hold screen resumes a paused one (Play), the
// wait-for-revive screen continues after a paid revive (Continue). On a desktop, Space or Enter
// does the same as a press.
//   UI_HoldTutorial* hold = BuildTouchLayer<UI_HoldTutorial>(canvas, "Tap to continue");
#include <string>

#include "assets/GameState.h"
#include "engine/Component.h"

class GameStateAsset;
namespace engine {
class GameObject;
}

class TouchLayer : public engine::Component {
public:
    GameStateAsset* state = nullptr;

    void Awake() override;
    void Update() override;
    void OnStart_Click();

protected:
    explicit TouchLayer(GameState next) : next(next) {}

private:
    GameState next;
};

class UI_Tutorial : public TouchLayer {
public:
    UI_Tutorial() : TouchLayer(GameState::Start) {}
};
class UI_HoldTutorial : public TouchLayer {
public:
    UI_HoldTutorial() : TouchLayer(GameState::Play) {}
};
class UI_WaitForRevive : public TouchLayer {
public:
    UI_WaitForRevive() : TouchLayer(GameState::Continue) {}
};

// An inactive layer named after its class ("UI_HoldTutorial"), covering the screen with a
// button of the same name, and a hint near the bottom.
engine::GameObject* MakeTouchLayer(engine::GameObject* canvas, const std::string& name,
                                   const std::string& hint);
template <class T>
T* BuildTouchLayer(engine::GameObject* canvas, const std::string& name, const std::string& hint);

// The run's back key: during Play it tells the player that going back is not possible now.
// Put it on an object shown throughout the run.
void AddPlayBackKey(engine::GameObject* runScreen, GameStateAsset* state);
