/*
 * Shows or hides sets of objects by how far the song has played. Playing-time changes touch just
 * the sets whose flag flips, while Start and Continue force every set; both listeners are attached
 * from OnEnable to OnDisable.
 */
#include "gameplay/ParticleAtProgress.h"

#include "engine/GameObject.h"

void ParticleAtProgress::PPInfo::SetEnable(bool v, bool force) {
    // _isEnable records the last call and not the real state of the targets, so force is needed
    // when something else may have switched them.
    if (v == _isEnable && !force) return;
    _isEnable = v;
    for (engine::GameObject* target : targets)
        if (target != nullptr) target->SetActive(v);
}

float ParticleAtProgress::songProgress() const {
    const float duration = ValueOf(songDuration);
    return duration > 0 ? ValueOf(songPlayingTime) / duration : 0.0f;
}

void ParticleAtProgress::Refresh(bool force) {
    const float progress = songProgress();
    for (PPInfo& info : infos)
        info.SetEnable(progress >= info.progress.Value(), force);
}

void ParticleAtProgress::OnChangePlayingTime(float) {
    Refresh(false);
}

void ParticleAtProgress::OnChangeState(GameState value) {
    if (value == GameState::Start || value == GameState::Continue) Refresh(true);
}

void ParticleAtProgress::OnEnable() {
    if (songPlayingTime != nullptr)
        songPlayingTime->AddListener(this, &ParticleAtProgress::OnChangePlayingTime);
    if (state != nullptr) state->AddListener(this, &ParticleAtProgress::OnChangeState);
}

void ParticleAtProgress::OnDisable() {
    if (songPlayingTime != nullptr)
        songPlayingTime->RemoveListener(this, &ParticleAtProgress::OnChangePlayingTime);
    if (state != nullptr) state->RemoveListener(this, &ParticleAtProgress::OnChangeState);
}
