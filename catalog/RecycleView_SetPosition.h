#pragma once
// Binds a recycling view to a shared position while enabled: the platforms and world tiles follow
// the ball's platform index during play.
//   intPosition changes to v  -> itemPosition = max(minValue, offset + v)
//   position changes to v     -> itemPosition = max(minValue, multiplier × v + offset)
//   state becomes LoadSong, WaitForRevive or Tutorial -> every object redraws (forced refresh)
//
//   auto* bind = holder->AddComponent<RecycleView_SetPosition>();
//   bind->view = view; bind->state = gameState; bind->intPosition = currentNote;
#include "assets/GameStateAsset.h"
#include "assets/Variable.h"
#include "catalog/RecycleView.h"
#include "engine/Component.h"

class RecycleView_SetPosition : public engine::Component {
public:
    GameStateAsset* state = nullptr;
    RecycleView* view = nullptr;
    FloatAsset* position = nullptr;
    IntAsset* intPosition = nullptr;
    V::Int minValue{};
    V::Float offset{};
    V::Float multiplier{{VariableMode::Constant, 1.0f, nullptr}};

    // The two rules above, also called by the menu's automatic scroll.
    void OnChangeIntPosition(int32_t value);
    void OnChangePosition(float value);
    void OnChangeState(GameState value);

    void OnEnable() override;
    void OnDisable() override;
};
