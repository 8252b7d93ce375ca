/*
 * Applies a theme to the scene: Init hands the player to the cameras and copies the colours into
 * the current render settings. While enabled, it shows or hides the platform parent and the
 * preload object as the game state changes.
 */
#include "items/Theme.h"

#include "assets/GameStateAsset.h"
#include "engine/GameObject.h"
#include "engine/render/RenderSettings.h"
#include "gameplay/CameraFollow.h"

void Theme::Init(engine::GameObject* player) {
    for (CameraFollow* camera : {MainCamera, Background})
        if (camera != nullptr) camera->player = player;
    engine::RenderSettings& look = engine::RenderSettings::Current();
    look.fogColor = FogColor;
    look.backgroundTop = BackgroundTop;
    look.backgroundBottom = BackgroundBottom;
}

void Theme::DisableEnvironment() {
    for (engine::GameObject* decoration : Environments)
        if (decoration != nullptr) decoration->SetActive(false);
}

void Theme::OnEnable() {
    if (state == nullptr) return;
    state->AddListener(this, &Theme::OnChangeState);
    // Called directly so that visibility matches the state already in force.
    OnChangeState(state->Value());
}

void Theme::OnDisable() {
    if (state != nullptr) state->RemoveListener(this, &Theme::OnChangeState);
}

void Theme::OnChangeState(GameState value) {
    // Menu hides both objects, LoadSong shows both, and other states show only the platforms.
    if (PilarParent != nullptr) PilarParent->SetActive(value != GameState::Menu);
    if (preloadGO != nullptr) preloadGO->SetActive(value == GameState::LoadSong);
}
