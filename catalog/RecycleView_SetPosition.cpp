/*
 * Forwards shared values to the view's position while enabled, and forces a redraw on certain game
 * states. The handlers can also be called directly, and do nothing without a view.
 */
#include "catalog/RecycleView_SetPosition.h"

#include <algorithm>

void RecycleView_SetPosition::OnChangeIntPosition(int32_t value) {
    if (view == nullptr) return;
    // The multiplier plays no part here. With offset -2 and minimum 0, value 5 gives 3, while
    // value 1 gives -1 and is raised to 0.
    view->itemPosition(
        std::max(static_cast<float>(minValue.Value()), offset.Value() + static_cast<float>(value)));
}

void RecycleView_SetPosition::OnChangePosition(float value) {
    if (view == nullptr) return;
    // The multiplier applies before the offset: 0.5 × 10 - 2 gives 3.
    view->itemPosition(
        std::max(static_cast<float>(minValue.Value()), multiplier.Value() * value + offset.Value()));
}

void RecycleView_SetPosition::OnChangeState(GameState value) {
    if (view == nullptr) return;
    if (value == GameState::LoadSong || value == GameState::WaitForRevive || value == GameState::Tutorial)
        view->Refresh(true);
}

void RecycleView_SetPosition::OnEnable() {
    if (intPosition != nullptr) intPosition->AddListener(this, &RecycleView_SetPosition::OnChangeIntPosition);
    if (position != nullptr) position->AddListener(this, &RecycleView_SetPosition::OnChangePosition);
    if (state != nullptr) state->AddListener(this, &RecycleView_SetPosition::OnChangeState);
}

// Mirrors OnEnable, so the three references should stay the same while the component is enabled.
void RecycleView_SetPosition::OnDisable() {
    if (intPosition != nullptr)
        intPosition->RemoveListener(this, &RecycleView_SetPosition::OnChangeIntPosition);
    if (position != nullptr) position->RemoveListener(this, &RecycleView_SetPosition::OnChangePosition);
    if (state != nullptr) state->RemoveListener(this, &RecycleView_SetPosition::OnChangeState);
}
