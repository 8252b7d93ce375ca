#pragma once
// A death that reads as one: where the ball went under the track, a burst of shards and a
// "Miss" that rises and fades, while the ball's body drops away and shrinks (the ball's own
// point stays, so the camera holds still on the spot). The body is put back as soon as the ball
// is placed again (the revive's wait, a new run's pre-run screen). Built once with the play
// scene: every death reuses the same burst and word.
//
//   DeathEffect* death = BuildDeathEffect(*ballObject, body->transform(), look);
//   death->state = gameState;
#include <glm/vec3.hpp>

#include "assets/GameState.h"
#include "engine/Component.h"

class GameStateAsset;
namespace engine {
class GameObject;
class ParticleBurst;
class Transform;
} // namespace engine

class DeathEffect : public engine::Component {
public:
    GameStateAsset* state = nullptr;
    engine::Transform* body = nullptr;      // what drops away: the ball's visible body
    engine::ParticleBurst* burst = nullptr; // on an object of its own, played where the ball died
    engine::GameObject* cue = nullptr;      // the word, shown (and so restarted) at each death
    glm::vec3 cueOffset{0.0f, 1.4f, 0.0f};  // above the ball's point
    float popSpeed = 3.0f;                  // world units per second up, as the body leaves
    float gravity = 28.0f;                  // world units per second squared
    float shrinkTime = 0.7f;                // seconds until the body is a speck

    bool Falling() const { return falling; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnStateChange(GameState s);
    void Begin();
    void Restore();

    bool falling = false; // the body is away from its place (falling, or fallen)
    float age = 0;
    float speed = 0;
    glm::vec3 bodyPosition{0.0f}, bodyScale{1.0f};
};
