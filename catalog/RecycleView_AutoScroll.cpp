/*
 * Advances a running position each frame while the menu is shown and moves this object back by the
 * same step. State changes restart that position from the authored value.
 */
#include "catalog/RecycleView_AutoScroll.h"

#include "engine/Time.h"
#include "engine/Transform.h"

void RecycleView_AutoScroll::OnEnable() {
    if (state != nullptr) state->AddListener(this, &RecycleView_AutoScroll::OnChangeState);
    // Remembered before any drift, so that leaving the menu can put the object back here.
    originPosition = transform().position();
    autoPosition = ValueOf(position);
    // The game opens on the menu without a state change: scroll from the first frame.
    active = state != nullptr && state->Value() == GameState::Menu;
}

void RecycleView_AutoScroll::OnDisable() {
    if (state != nullptr) state->RemoveListener(this, &RecycleView_AutoScroll::OnChangeState);
    active = false;
}

void RecycleView_AutoScroll::OnChangeState(GameState value) {
    autoPosition = ValueOf(position);
    active = value == GameState::Menu;
    // Entering the menu only restarts the count; a change to another state also resets the object
    // and the view.
    if (active) return;
    transform().position(originPosition);
    if (viewPosition != nullptr) viewPosition->OnChangePosition(autoPosition);
}

void RecycleView_AutoScroll::Update() {
    if (!active) return;
    // Scaling by frame time keeps the pace independent of frame rate: speed 2 over 0.5 s gives a
    // step of 1, so the position gains 1 and the object moves by -1 in z.
    const float step = speed.Value() * engine::Time::deltaTime();
    autoPosition += step;
    if (viewPosition != nullptr) viewPosition->OnChangePosition(autoPosition);
    transform().Translate(glm::vec3(0.0f, 0.0f, -step));
}
