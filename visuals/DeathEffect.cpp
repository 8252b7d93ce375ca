/*
 * Drops and shrinks the ball's body when the game state reports a death, and puts it back when
 * play resumes. State changes arrive through the listener held while enabled: Begin saves the
 * body's place, Update moves it, Restore returns it.
 */
#include "visuals/DeathEffect.h"

#include <algorithm>

#include "assets/GameStateAsset.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/ParticleBurst.h"

void DeathEffect::OnEnable() {
    if (state != nullptr) state->AddListener(this, &DeathEffect::OnStateChange);
}

void DeathEffect::OnDisable() {
    if (state != nullptr) state->RemoveListener(this, &DeathEffect::OnStateChange);
    // Disabling in mid-fall would otherwise leave the body displaced and shrunk.
    Restore();
}

void DeathEffect::OnStateChange(GameState s) {
    switch (s) {
    case GameState::Die:
    case GameState::OutOfPlatform:
        Begin();
        break;
    // The offer, the shop it may open and the result keep the ball gone.
    case GameState::Revive:
    case GameState::Shop:
    case GameState::End:
        break;
    default:
        Restore();
        break;
    }
}

void DeathEffect::Begin() {
    // A second death state before Restore must not save the fallen position and scale as the ones
    // to return to.
    if (falling || body == nullptr) return;
    falling = true;
    age = 0;
    speed = popSpeed;
    bodyPosition = body->localPosition();
    bodyScale = body->localScale();
    const glm::vec3 at =
        transform().parent() != nullptr ? transform().parent()->position() : transform().position();
    if (burst != nullptr) {
        burst->transform().position(at);
        burst->Play();
    }
    if (cue != nullptr) {
        // Switching it off first makes the activation below a fresh one even if the word is still
        // showing.
        cue->SetActive(false);
        cue->transform().position(at + cueOffset);
        cue->SetActive(true);
    }
}

void DeathEffect::Update() {
    if (!falling || body == nullptr) return;
    const float dt = engine::Time::deltaTime();
    age += dt;
    speed -= gravity * dt;
    glm::vec3 p = body->localPosition();
    p.y += speed * dt;
    body->localPosition(p);
    // With shrinkTime 0.7 the body is at half size after 0.35 s and stays at a twentieth from
    // 0.665 s on; the inner max avoids a division by zero.
    const float left = std::max(0.05f, 1.0f - age / std::max(shrinkTime, 1e-3f));
    body->localScale(bodyScale * left);
}

void DeathEffect::Restore() {
    if (!falling) return;
    falling = false;
    if (body != nullptr) {
        body->localPosition(bodyPosition);
        body->localScale(bodyScale);
    }
}
