#pragma once
// The component at the root of a theme's template: the theme's cameras, its fog and background
// colours, where the platforms live, what shows while a song loads, and the decorations that a
// lighter look may hide.
#include <glm/vec4.hpp>
#include <vector>

#include "assets/GameState.h"
#include "engine/Component.h"
#include "engine/Object.h"

class CameraFollow;
class GameStateAsset;
namespace engine {
class GameObject;
}

class Theme : public engine::Component {
public:
    glm::vec4 FogColor{1, 1, 1, 1};
    // The sky behind the scene, top to bottom, and the platforms' colour (drawn by the renderer).
    glm::vec4 BackgroundTop{0.3f, 0.4f, 0.8f, 1};
    glm::vec4 BackgroundBottom{0.85f, 0.6f, 0.75f, 1};
    glm::vec4 PlatformColor{1, 1, 1, 1};
    GameStateAsset* state = nullptr;
    CameraFollow* MainCamera = nullptr;
    CameraFollow* Background = nullptr;
    engine::GameObject* PilarParent = nullptr;
    engine::GameObject* preloadGO = nullptr;
    std::vector<engine::GameObject*> Environments;

    // Both cameras follow the ball; the scene takes the theme's fog and background.
    void Init(engine::GameObject* player);
    void DisableEnvironment();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnChangeState(GameState value);
};
