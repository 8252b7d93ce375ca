#include "screens/run/UI_GamePlay.h"

#include <algorithm>
#include <string>

#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "screens/run/CatalogueWiring.h"
#include "visuals/Text3D.h"

void UI_GamePlay::Awake() {
    screens::Wire(gameState, "game.state");
    screens::Wire(currentScore, "run.score");
}

void UI_GamePlay::OnEnable() {
    if (currentScore != nullptr) {
        currentScore->AddListener(this, &UI_GamePlay::OnChange);
        lastScore = currentScore->Value();
        OnChange(currentScore->Value());
    }
    if (gameState != nullptr) {
        gameState->AddListener(this, &UI_GamePlay::OnStateChange);
        OnStateChange(gameState->Value());
    }
}

void UI_GamePlay::OnDisable() {
    if (currentScore != nullptr) currentScore->RemoveListener(this, &UI_GamePlay::OnChange);
    if (gameState != nullptr) gameState->RemoveListener(this, &UI_GamePlay::OnStateChange);
}

void UI_GamePlay::OnChange(int32_t score) {
    const std::string text = std::to_string(std::max(0, score));
    SetText(texts2, [&text](Text3D& label) { label.Text(text); });
    SetText(texts, [&text](engine::Label& label) { label.text(text); });
    if (score > lastScore && scoreParent != nullptr) {
        engine::Tweens::Kill(*scoreParent);
        scoreParent->localScale(glm::vec3(1.0f));
        engine::Tweens::PunchScale(*scoreParent, glm::vec3(0.1f), 0.15f, 10, 1);
    }
    lastScore = score;
}

void UI_GamePlay::OnStateChange(GameState value) {
    if (scoreParent == nullptr) return;
    const bool hidden = value == GameState::Menu || value == GameState::LoadSong || value == GameState::End ||
                        value == GameState::Shop;
    scoreParent->gameObject().SetActive(!hidden);
}
