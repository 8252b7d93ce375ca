#pragma once
// The run's score display: every present label (flat, 3D, interface) shows the score, punched a
// little each time it rises; the score hides outside a run (Menu, LoadSong, End, Shop).
#include <cstdint>
#include <vector>

#include "assets/GameState.h"
#include "engine/Component.h"

class GameStateAsset;
class IntAsset;
class Text3D;
namespace engine {
class Label;
class Transform;
} // namespace engine

class UI_GamePlay : public engine::Component {
public:
    GameStateAsset* gameState = nullptr;
    engine::Transform* scoreParent = nullptr;
    std::vector<Text3D*> texts2;
    std::vector<engine::Label*> texts;
    IntAsset* currentScore = nullptr;
    int32_t lastScore = 0;

    void OnChange(int32_t score);
    void OnStateChange(GameState value);
    // Applies `func` to every present element of `list`.
    template <class T, class F> static void SetText(const std::vector<T*>& list, F&& func) {
        for (T* item : list)
            if (item != nullptr) func(*item);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
