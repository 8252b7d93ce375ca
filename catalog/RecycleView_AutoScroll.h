#pragma once
// The steady scroll of the world tiles behind the menu: only while the game state is Menu, the
// position grows by `speed` per second (applied through the position binding's float rule) and
// this object moves back along the depth axis at the same speed, so the scenery drifts past. On
// leaving the menu the object returns to where it started and the binding gets the start
// position again.
#include <glm/vec3.hpp>

#include "assets/GameStateAsset.h"
#include "assets/Variable.h"
#include "catalog/RecycleView_SetPosition.h"
#include "engine/Component.h"

class RecycleView_AutoScroll : public engine::Component {
public:
    RecycleView_SetPosition* viewPosition = nullptr;
    GameStateAsset* state = nullptr;
    // The starting position.
    FloatAsset* position = nullptr;
    // Units per second.
    V::Float speed{};

    float autoPosition = 0;
    bool active = false;
    glm::vec3 originPosition{0.0f};

    void OnChangeState(GameState value);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
