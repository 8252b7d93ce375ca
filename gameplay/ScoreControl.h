#pragma once
// The run's score: every perfect or normal hit that the platforms count adds its points to
// currentScore while the state is Play. The counters and the score go back to 0 on the pre-run
// screens (Tutorial, FirstTime_Tutorial); End stops the counting.
//
//   auto* score = holder->AddComponent<ScoreControl>();
//   score->state = gameState; score->currentScore = ...;
//   score->perfectNoteCount = ...; score->normalNoteCount = ...;       // written by the platforms
//   score->perfectNoteScore = ...; score->normalNoteScore = ...;       // points, gameplay.json
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "engine/Component.h"

class ScoreControl : public engine::Component {
public:
    IntAsset* perfectNoteScore = nullptr;
    IntAsset* normalNoteScore = nullptr;
    GameStateAsset* state = nullptr;
    IntAsset* perfectNoteCount = nullptr;
    IntAsset* normalNoteCount = nullptr;
    IntAsset* currentScore = nullptr;

    void OnHitPerfect(int32_t count);
    void OnHitNormal(int32_t count);
    void OnChangeState(GameState value);

    void OnEnable() override;
    void OnDisable() override;

private:
    void AddPoints(IntAsset* points);
    void AddCountListeners();
    void RemoveCountListeners();
};
