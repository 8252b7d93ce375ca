#pragma once
// The run's score display: every present label (flat, 3D, interface) shows the score, punched a
// little each time it rises; the score hides outside a run (Menu, LoadSong, End, Shop) and while
// the in-play screen is not shown. The game's score is the play scene's 3D digits (ShowOn): they
// belong to the play scene and may go before this screen does, so they are held weakly.
#include <cstdint>
#include <vector>

#include "assets/GameState.h"
#include "engine/Component.h"
#include "engine/Object.h"

class GameStateAsset;
class IntAsset;
class Text3D;
namespace engine {
class GameObject;
class Label;
} // namespace engine

class UI_GamePlay : public engine::Component {
public:
    GameStateAsset* gameState = nullptr;
    engine::Ref<engine::GameObject> scoreParent;
    std::vector<engine::Ref<Text3D>> texts2;
    std::vector<engine::Label*> texts;
    IntAsset* currentScore = nullptr;
    int32_t lastScore = 0;

    void OnChange(int32_t score);
    void OnStateChange(GameState value);
    // The score is shown on `text`, punched through its parent: the one score of the run.
    void ShowOn(Text3D* text);
    // Applies `func` to every present element of `list`.
    template <class T, class F> static void SetText(const std::vector<T>& list, F&& func) {
        for (const T& item : list)
            if (auto* present = Present(item)) func(*present);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T> static T* Present(T* item) { return item; }
    template <class T> static T* Present(const engine::Ref<T>& item) { return item.get(); }
};
