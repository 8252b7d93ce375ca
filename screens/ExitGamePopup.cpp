/*
 * Answers the exit question: yes quits the engine, and closing sets the shared popup state to
 * None.
 */
#include "screens/ExitGamePopup.h"

#include "assets/PopupStateAsset.h"
#include "engine/Engine.h"
#include "engine/Log.h"

void ExitGamePopup::On_Yes() {
    engine::Log::Info("Quitting the game");
    engine::Engine::Quit();
}

void ExitGamePopup::Close() {
    if (popupState != nullptr) popupState->Value(PopupState::None);
}
