#pragma once
// Drives an object's position from shared float values (the ball's published forward position):
// for each axis whose asset is set, position = offset + value × multiplier; the other axes keep
// the position captured before the first frame. Written every frame after all updates, so the
// object stands where the ball is in the same frame.
//
//   auto* follow = sky->AddComponent<SetPosition>();
//   follow->z = ballZ;   // x and y stay where the sky was placed
#include <glm/vec3.hpp>

#include "assets/FloatAsset.h"
#include "assets/Variable.h"
#include "engine/Component.h"

namespace engine {
class Transform;
}

class SetPosition : public engine::Component {
public:
    FloatAsset* x = nullptr;
    FloatAsset* y = nullptr;
    FloatAsset* z = nullptr;
    V::Float offsetX{};
    V::Float offsetY{};
    V::Float offsetZ{};
    V::Float multiplierX{{VariableMode::Constant, 1.0f, nullptr}};
    V::Float multiplierY{{VariableMode::Constant, 1.0f, nullptr}};
    V::Float multiplierZ{{VariableMode::Constant, 1.0f, nullptr}};
    // Local instead of world position.
    bool local = false;
    // The moved transform; this object's own when empty.
    engine::Transform* target = nullptr;
    // The last position written.
    glm::vec3 pos{0.0f};

    void Start() override;
    void LateUpdate() override;
};
