/*
 * Drives the progress bar, its stars and the diamond count from the shared run values. Enabling
 * works out the star marks, greys the stars, then attaches the listeners and calls the note and
 * diamond handlers once with the present values. From then on each platform change moves the bar
 * and may light stars.
 */
#include "screens/run/UI_GamePlayCanvas.h"

#include <cmath>

#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/ToastMessageHelper.h"
#include "screens/run/CatalogueWiring.h"

namespace {
// The grey and the lit star share a sprite; the tint tells them apart.
constexpr glm::vec4 Grey{1.0f, 1.0f, 1.0f, 0.3f};
constexpr glm::vec4 Lit{1.0f, 0.85f, 0.3f, 1.0f};
} // namespace

void UI_GamePlayCanvas::Awake() {
    screens::Wire(gameState, "game.state");
    screens::Wire(endNoteIndex, "level.end.note.index");
    screens::Wire(currentNoteIndex, "ball.note");
    screens::Wire(runDiamonds, "run.diamonds");
}

void UI_GamePlayCanvas::OnEnable() {
    // The marks are worked out once per showing, so the end index must be set before the screen is
    // enabled. End 10 gives 3, 6 and 10; end 15 gives 4 (from 4.5), 9 and 15.
    const int32_t end = screens::ValueOr(endNoteIndex, 0);
    // The third mark is the last platform itself, not 90 % of the way.
    v90 = end;
    // Halves go to the even neighbour (the default rounding mode).
    v60 = static_cast<int32_t>(std::nearbyint(0.6 * end));
    v30 = static_cast<int32_t>(std::nearbyint(0.3 * end));
    starsShown = 0;
    for (engine::Image* star : progressVS) {
        if (star == nullptr) continue;
        star->sprite = sprtStarGrey;
        star->color = Grey;
        star->transform().localScale(glm::vec3(1.0f));
    }
    // Listening starts after the marks and stars are reset, because the direct call below already
    // compares against the marks and may light a star.
    if (gameState != nullptr) gameState->AddListener(this, &UI_GamePlayCanvas::OnState);
    if (currentNoteIndex != nullptr) {
        currentNoteIndex->AddListener(this, &UI_GamePlayCanvas::OnCurrentNoteChanged);
        OnCurrentNoteChanged(currentNoteIndex->Value());
    }
    if (runDiamonds != nullptr) {
        runDiamonds->AddListener(this, &UI_GamePlayCanvas::OnDiamonds);
        OnDiamonds(runDiamonds->Value());
    }
}

void UI_GamePlayCanvas::OnDisable() {
    if (gameState != nullptr) gameState->RemoveListener(this, &UI_GamePlayCanvas::OnState);
    if (currentNoteIndex != nullptr)
        currentNoteIndex->RemoveListener(this, &UI_GamePlayCanvas::OnCurrentNoteChanged);
    if (runDiamonds != nullptr) runDiamonds->RemoveListener(this, &UI_GamePlayCanvas::OnDiamonds);
}

void UI_GamePlayCanvas::OnCurrentNoteChanged(int32_t index) {
    const int32_t end = screens::ValueOr(endNoteIndex, 0);
    if (progress != nullptr)
        progress->fillAmount(end > 0 ? static_cast<float>(index) / static_cast<float>(end) : 0.0f);
    const int32_t marks[] = {v30, v60, v90};
    for (size_t star = 0; star < 3; ++star) {
        // A star lights when the index equals its mark, so an index past the end changes no star.
        // On a very short chart marks can coincide: end 1 gives 0, 1 and 1, and platform 1 lights
        // two stars.
        if (end <= 0 || index != marks[star] || progressVS[star] == nullptr) continue;
        TweenStar(*progressVS[star]);
        // The maximum keeps the count from falling when an earlier mark is reached again.
        starsShown = std::max(starsShown, static_cast<int32_t>(star) + 1);
    }
}

void UI_GamePlayCanvas::TweenStar(engine::Image& image) {
    image.sprite = sprtHighlight;
    image.color = Lit;
    engine::Tweens::PunchScale(image.transform(), glm::vec3(0.2f), 0.5f, 10, 1);
}

void UI_GamePlayCanvas::OnBackKey() {
    if (gameState != nullptr && gameState->Value() == GameState::Play && toastHelper != nullptr)
        toastHelper->ShowCannotBackToast();
}

void UI_GamePlayCanvas::OnDiamonds(int32_t value) {
    if (txtDiamonds != nullptr) txtDiamonds->text(std::to_string(value));
}
