#pragma once
// A collectible music note laid along a long-note or flying-note path, taken from the pool
// "MusicNote". Anything entering its trigger collects it: a burst from the pool "MusicNoteEffect"
// plays where it was (given back 1 s later) and the note goes back to its pool. A used note more
// than 20 behind the ball, every note at a new run (the flying-note counter back to 0, placed at
// least 0.1 s ago) and every used note at End go back too. Collecting gives no score.
//
//   // the "MusicNote" template: a FlyingNoteControl with its assets and a trigger collider
//   GameObject* note = PrefabPool::Get(FlyingNoteControl::PREFAB_ID);   // no owner: the note
//   ... place it ...                                                     // returns itself
//   note->GetComponent<FlyingNoteControl>()->isUsed(true);
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "engine/Component.h"
#include "engine/physics/Collider.h"

class FlyingNoteControl : public engine::Component, public engine::TriggerListener {
public:
    static constexpr const char* PREFAB_ID = "MusicNote";
    static constexpr const char* Effect_ID = "MusicNoteEffect";
    static constexpr const char* ballTag = "ball";
    // How far behind the ball a passed note goes back to the pool.
    static constexpr float passedDistance = 20.0f;

    engine::Transform* cacheTF = nullptr;
    // The ball's forward position.
    FloatAsset* ballZ = nullptr;
    FloatAsset* musicNoteScale = nullptr;
    GameStateAsset* gameState = nullptr;
    // The ball controller's currentNoteWithFlying.
    IntAsset* curNotWithFlying = nullptr;
    // Music notes collected in this run (none: not counted).
    IntAsset* collectedCount = nullptr;
    // Game time of the last isUsed change.
    float lastTimeUse = 0;

    bool isUsed() const { return _isUsed; }
    // Also stamps lastTimeUse with the game time.
    void isUsed(bool value);
    // Collected: the burst plays and the note goes back to the pool.
    void Remove();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnChangeState(GameState value);
    void OnChangeNoteWithFlying(int32_t value);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Hidden, upright, unused and back in the pool.
    void ReturnToPool();
    bool _isUsed = false;
};
