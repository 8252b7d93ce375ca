#pragma once
// The play camera: every frame after all updates it eases toward a point computed linearly from
// the ball's world position and turns smoothly to look at the ball. Below `minH` it uses
// factor_y for the ball's height; above, it follows the height more and more (0.1 at minH, fully
// from minH + 5). When enabled, and when the state becomes Tutorial, Revive or WaitForRevive, it jumps
// straight onto its target (through a delayed call of 0 s, after the frame's placements).
//
//   auto* cam = camera->AddComponent<CameraFollow>();
//   cam->player = ball; cam->state = gameState;
//   cam->offset_y.constValue = 4; ...            // or V::Float bound to gameplay.json's camera.*
#include "assets/GameStateAsset.h"
#include "assets/Variable.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class CameraFollow : public engine::Component {
public:
    GameStateAsset* state = nullptr;
    // The followed object, the ball.
    engine::Ref<engine::GameObject> player;
    V::Float offset_x{};
    V::Float offset_y{};
    V::Float offset_y2{};
    V::Float offset_z{};
    V::Float factor_x{{VariableMode::Constant, 1.0f, nullptr}};
    V::Float factor_y{{VariableMode::Constant, 1.0f, nullptr}};
    V::Float factor_z{{VariableMode::Constant, 1.0f, nullptr}};
    // Rates per second.
    V::Float follow_easing{{VariableMode::Constant, 5.0f, nullptr}};
    V::Float rotate_easing{{VariableMode::Constant, 5.0f, nullptr}};
    bool lockRotation = false;
    // Follow every frame.
    bool follow = true;
    float minH = 2;
    // Keep the camera's own x or y while following.
    bool ignoreX = false;
    bool ignoreY = false;

    // Puts the camera on its target at once (no height rule, no ignoreX/ignoreY).
    void ForceUpdateFollow();
    // The height factor for a ball at height y.
    float HeightFactor(float y) const;
    void OnChangeState(GameState value);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ScheduleForceUpdate();
    void LookAtPlayer(const glm::vec3& ball);
};
