#include "assets/GameStateAsset.h"

void GameStateAsset::BackToPreviousState() {
    if (stateStack.empty()) {
        engine::Log::Warning("back to previous state but stack empty");
        return;
    }
    GameState previous = stateStack.back();
    stateStack.pop_back();
    engine::Log::Info("Back to state: " + std::string(EnumName(previous)));
    // Straight to the generic setter: a step back pushes nothing.
    AssetT::Value(previous);
}
