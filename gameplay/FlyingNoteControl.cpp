/*
 * Lets a pooled note find its own way back to the pool, whether it is touched, passed, or cleared
 * by a run change. The flag _isUsed guards the automatic returns, while a touch is guarded by the
 * object being active. Each way out ends in ReturnToPool. The asset listeners are held only
 * between OnEnable and OnDisable.
 */
#include "gameplay/FlyingNoteControl.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/ParticleBurst.h"
#include "gameplay/PrefabPool.h"
#include "startup/Async.h"

void FlyingNoteControl::isUsed(bool value) {
    _isUsed = value;
    lastTimeUse = engine::Time::time();
}

void FlyingNoteControl::Awake() {
    cacheTF = &transform();
}

// The scale is read at each activation, so a changed value reaches a note the next time it is
// taken. Without the asset the note keeps the scale it has.
void FlyingNoteControl::OnEnable() {
    const float s = ValueOf(musicNoteScale);
    if (musicNoteScale != nullptr) cacheTF->localScale(glm::vec3(s));
    if (gameState != nullptr) gameState->AddListener(this, &FlyingNoteControl::OnChangeState);
    if (curNotWithFlying != nullptr)
        curNotWithFlying->AddListener(this, &FlyingNoteControl::OnChangeNoteWithFlying);
}

void FlyingNoteControl::OnDisable() {
    if (gameState != nullptr) gameState->RemoveListener(this, &FlyingNoteControl::OnChangeState);
    if (curNotWithFlying != nullptr)
        curNotWithFlying->RemoveListener(this, &FlyingNoteControl::OnChangeNoteWithFlying);
}

void FlyingNoteControl::OnTriggerEnter(engine::Collider&) {
    Remove();
}

void FlyingNoteControl::Remove() {
    if (!gameObject().activeSelf()) return; // already collected in this frame
    if (collectedCount != nullptr) collectedCount->Value(collectedCount->Value() + 1);
    isUsed(false);
    // The burst is optional: when the pool gives none, the note is still counted and returned.
    if (engine::GameObject* effect = PrefabPool::Get(Effect_ID)) {
        effect->SetActive(true);
        effect->SetParent(nullptr, true);
        effect->transform().position(cacheTF->position());
        if (auto* burst = effect->GetComponentInChildren<engine::ParticleBurst>()) burst->Play();
        // The delayed call holds a reference to the effect and nothing of the note, which may be
        // in use elsewhere by then. An effect destroyed within that second reads as null and is
        // skipped.
        engine::Ref<engine::GameObject> played(effect);
        Async::Call(
            [played] {
                if (engine::GameObject* done = played.get()) {
                    done->SetActive(false);
                    PrefabPool::Return(done);
                }
            },
            1.0f);
    }
    ReturnToPool();
}

void FlyingNoteControl::LateUpdate() {
    // The comparison is strict: with the ball at 50, a note at 30 stays and one at 29.5 goes back.
    if (_isUsed && ValueOf(ballZ) - cacheTF->position().z > passedDistance) ReturnToPool();
}

void FlyingNoteControl::OnChangeNoteWithFlying(int32_t value) {
    // The age test spares notes just laid for the new run: one placed at 5.00 survives a counter
    // reset at 5.05, while one placed at 3.00 goes back.
    if (value == 0 && _isUsed && engine::Time::time() - lastTimeUse >= 0.1f) ReturnToPool();
}

void FlyingNoteControl::OnChangeState(GameState value) {
    if (value == GameState::End && _isUsed) ReturnToPool();
}

void FlyingNoteControl::ReturnToPool() {
    // Unused from here on, so a note taken again is not counted as passed before it is placed.
    _isUsed = false;
    gameObject().SetActive(false);
    // The identity rotation clears any tilt from the path, so the next user starts from a neutral
    // pose.
    cacheTF->localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    PrefabPool::Return(&gameObject());
}
