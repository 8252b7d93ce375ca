/*
 * Writes a state into the shared asset; with none assigned, it logs the object's name and changes
 * nothing.
 */
#include "assets/SetGameState.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

void SetGameState::SetState(GameState value) {
    if (state == nullptr) {
        engine::Log::Warning("SetGameState on " + gameObject().name() + " has no game state asset");
        return;
    }
    state->Value(value);
}
