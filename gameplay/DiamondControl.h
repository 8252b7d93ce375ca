#pragma once
// The older single-diamond holder, kept for scenes that still carry it: one instance (Api), the
// diamond parented to the platform that holds it, parked hidden under GE otherwise. A collider
// tagged "ball" entering the diamond's trigger collects it. New scenes use DiamondControl2.
//
//   DiamondControl::AddTo(&platform->transform());   // false while another platform holds it
//   DiamondControl::RemoveFromPilar(nullptr);        // run start: take it off whatever holds it
#include <cstdint>

#include "assets/IntAsset.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleBurst;
class Transform;
} // namespace engine

class DiamondControl : public engine::Component {
public:
    // Class-wide: the one diamond control and the platform holding the diamond, or none. A
    // runtime reset starts it afresh.
    struct Shared {
        DiamondControl* _api = nullptr;
        engine::Transform* parent = nullptr;
    };
    static Shared& shared();
    static DiamondControl* Api() { return shared()._api; }

    // Where the diamond rests when unused.
    engine::Transform* GE = nullptr;
    int32_t value = 1;
    engine::ParticleBurst* particleEffect = nullptr;
    // The diamond; the trigger collider on its object (or on this one) collects it.
    engine::Transform* diamond = nullptr;
    engine::AudioSource* source = nullptr;
    IntAsset* lastSongDiamondPlayed = nullptr;

    static bool AddTo(engine::Transform* p);
    // Takes the diamond off p (any holder when p is none).
    static void RemoveFromPilar(engine::Transform* p);
    void CollectDiamond();
    void OnDiamondTouched(engine::Collider& other);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Collider> trigger;
};
