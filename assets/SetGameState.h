#pragma once
// Scene component that writes the game state from buttons and other wired events.
#include "assets/GameStateAsset.h"
#include "engine/Component.h"

class SetGameState : public engine::Component {
public:
    GameStateAsset* state = nullptr;
    GameState target = GameState::Menu;

    void SetToTarget() { SetState(target); }
    void SetState(GameState value);
    void SetMenuState() { SetState(GameState::Menu); }
};
