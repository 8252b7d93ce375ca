#pragma once
// The conductor of the game: the current GameState, with a back stack so a screen opened over the
// run (the shop) can return to whatever came before it.
#include <vector>

#include "assets/AssetT.h"
#include "assets/GameState.h"

class GameStateAsset : public AssetT<GameState> {
public:
    using AssetT::AssetT;
    using AssetT::Value;

    // Every state written, oldest first; never cleared.
    std::vector<GameState> stateStack;

    // Pushes the present state, then writes as any value asset does: even a write of the state
    // that is already current pushes an entry (and notifies nobody).
    void Value(GameState state) override {
        stateStack.push_back(Value());
        AssetT::Value(state);
    }

    // Returns to the state before the most recent write that was not itself a step back.
    void BackToPreviousState();
};
