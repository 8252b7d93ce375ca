#pragma once
// The one diamond on the track, a single scene element: a platform asks for it when placed
// (AddTo, refused while the diamond stands on another platform) and gives it up when placed again
// without one (RemoveFromPilar, only from the platform holding it). The ball touching it collects
// it: the run's diamond count grows by `value`, the pick-up sound and burst play, and the diamond
// is free for the next platform.
//
//   auto* d = holder->AddComponent<DiamondControl2>();    // diamond: a child with a trigger
//   d->diamond = &diamondObject->transform();
//   d->lastSongDiamondPlayed = diamondsThisRun;
//   diamondTrigger->callback.Add(d, &DiamondControl2::CollectDiamond);   // a ColliderTrigger
//   DiamondControl2::AddTo(&platform->transform());
//
// A pick-up without a counter logs "count diamond == null" and still plays its effects.
#include <cstdint>

#include "assets/IntAsset.h"
#include "gameplay/GameElementSingleton.h"

namespace engine {
class AudioSource;
class ParticleBurst;
class Transform;
} // namespace engine

class DiamondControl2 : public GameElementSingleton<DiamondControl2> {
public:
    // Diamonds per pick-up.
    int32_t value = 1;
    engine::ParticleBurst* particleEffect = nullptr;
    engine::Transform* diamond = nullptr;
    engine::AudioSource* source = nullptr;
    // Diamonds collected in this run.
    IntAsset* lastSongDiamondPlayed = nullptr;

    static bool AddTo(engine::Transform* p) { return ShowAt(p); }
    static bool RemoveFromPilar(engine::Transform* p) { return HideAt(p); }
    void CollectDiamond();

    void Awake() override;

protected:
    void OnShow() override;
    void OnHide() override;
};
