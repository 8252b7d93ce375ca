#pragma once
// Effects that switch on as the song progresses: each set of objects is shown once the song's
// progress (playing time ÷ duration) reaches its threshold and hidden below it. At Start and
// Continue (after a revive) every set is put right at once.
//
//   auto* fx = holder->AddComponent<ParticleAtProgress>();
//   fx->state = gameState; fx->songPlayingTime = playTime; fx->songDuration = duration;
//   fx->infos.push_back({.progress = {{VariableMode::Constant, 0.5f, nullptr}}, .targets = {sparks}});
#include <vector>

#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/Variable.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
}

class ParticleAtProgress : public engine::Component {
public:
    struct PPInfo {
        // A fraction of the song.
        V::Float progress{};
        std::vector<engine::GameObject*> targets;
        bool _isEnable = false;

        // Shows or hides the targets when the flag changes (always with force).
        void SetEnable(bool v, bool force);
    };

    GameStateAsset* state = nullptr;
    FloatAsset* songPlayingTime = nullptr;
    FloatAsset* songDuration = nullptr;
    std::vector<PPInfo> infos;

    // Playing time ÷ duration; 0 while the duration is not known.
    float songProgress() const;
    void Refresh(bool force);
    void OnChangePlayingTime(float value);
    void OnChangeState(GameState value);

    void OnEnable() override;
    void OnDisable() override;
};
