/*
 * Follows the game state and, during play, turns each change of the two hit counters into points
 * on the score. The state listener lasts from enable to disable, while the counter listeners come
 * and go with the states. A state the switch does not name leaves the counting as it was.
 */
#include "gameplay/ScoreControl.h"

void ScoreControl::OnEnable() {
    if (state != nullptr) state->AddListener(this, &ScoreControl::OnChangeState);
}

void ScoreControl::OnDisable() {
    if (state != nullptr) state->RemoveListener(this, &ScoreControl::OnChangeState);
    RemoveCountListeners();
}

void ScoreControl::OnChangeState(GameState value) {
    switch (value) {
    case GameState::Play:
        // Present exactly once, however often Play comes back (after a revive).
        RemoveCountListeners();
        AddCountListeners();
        break;
    case GameState::Tutorial:
    case GameState::FirstTime_Tutorial:
        // The listeners go first, so that zeroing the counters is not taken for a hit.
        RemoveCountListeners();
        if (currentScore != nullptr) currentScore->Value(0);
        if (perfectNoteCount != nullptr) perfectNoteCount->Value(0);
        if (normalNoteCount != nullptr) normalNoteCount->Value(0);
        break;
    case GameState::End:
        RemoveCountListeners();
        break;
    default:
        break;
    }
}

// The new count is ignored: one notification earns one hit's points, however far the counter
// moved.
void ScoreControl::OnHitPerfect(int32_t) {
    AddPoints(perfectNoteScore);
}

void ScoreControl::OnHitNormal(int32_t) {
    AddPoints(normalNoteScore);
}

void ScoreControl::AddPoints(IntAsset* points) {
    if (currentScore != nullptr) currentScore->Value(currentScore->Value() + ValueOf(points));
}

void ScoreControl::AddCountListeners() {
    if (perfectNoteCount != nullptr) perfectNoteCount->AddListener(this, &ScoreControl::OnHitPerfect);
    if (normalNoteCount != nullptr) normalNoteCount->AddListener(this, &ScoreControl::OnHitNormal);
}

void ScoreControl::RemoveCountListeners() {
    if (perfectNoteCount != nullptr) perfectNoteCount->RemoveListener(this, &ScoreControl::OnHitPerfect);
    if (normalNoteCount != nullptr) normalNoteCount->RemoveListener(this, &ScoreControl::OnHitNormal);
}
