/*
 * Copies the score into the labels and decides when their parent object is visible. Two listeners
 * drive it while the screen is enabled, one for the score and one for the game state. ShowOn can
 * bring in the scene's text before or after enabling, and both orders end in the same display.
 */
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
        // Taking the current score as the last one first keeps the refresh below from punching:
        // only a later rise does.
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
    // The screen manager hid the in-play screen: a score in the scene goes with it.
    if (engine::GameObject* parent = scoreParent.get()) parent->SetActive(false);
}

void UI_GamePlay::ShowOn(Text3D* text) {
    // The list is replaced, so a former text is no longer updated. A null text also clears the
    // parent, which leaves nothing to punch or hide.
    texts2 = {engine::Ref<Text3D>(text)};
    scoreParent = text != nullptr ? text->gameObject().parent() : nullptr;
    // While the screen is off its listeners are too, so the score is hidden here and OnEnable
    // brings it up to date later.
    if (!isActiveAndEnabled()) {
        if (engine::GameObject* parent = scoreParent.get()) parent->SetActive(false);
        return;
    }
    if (currentScore != nullptr) OnChange(currentScore->Value());
    if (gameState != nullptr) OnStateChange(gameState->Value());
}

void UI_GamePlay::OnChange(int32_t score) {
    // A negative score is shown as 0, while lastScore keeps the raw value for the next comparison.
    const std::string text = std::to_string(std::max(0, score));
    SetText(texts2, [&text](Text3D& label) { label.Text(text); });
    SetText(texts, [&text](engine::Label& label) { label.text(text); });
    if (engine::GameObject* parent = scoreParent.get(); score > lastScore && parent != nullptr) {
        engine::Transform& place = parent->transform();
        // Scores can follow each other faster than the 0.15 s punch. Starting again from full size
        // keeps the bounces from adding up.
        engine::Tweens::Kill(place);
        place.localScale(glm::vec3(1.0f));
        engine::Tweens::PunchScale(place, glm::vec3(0.1f), 0.15f, 10, 1);
    }
    lastScore = score;
}

void UI_GamePlay::OnStateChange(GameState value) {
    engine::GameObject* parent = scoreParent.get();
    if (parent == nullptr) return;
    const bool hidden = value == GameState::Menu || value == GameState::LoadSong || value == GameState::End ||
                        value == GameState::Shop;
    parent->SetActive(!hidden);
}
