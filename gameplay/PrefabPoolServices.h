#pragma once
// The run's pooled objects and its one diamond served by the real pools (PrefabPool) and the
// diamond element (DiamondControl2), for a play scene that installs them as its RunServices.
// Feedback calls (sounds, haptics) stay with the scene: derive and add them.
//
//   PrefabPoolServices services;           // PrefabPool and DiamondControl2 live in the scene
//   RunServices::shared().current = &services;
#include "gameplay/RunServices.h"

class PrefabPoolServices : public RunServices {
public:
    engine::GameObject* Take(const std::string& poolId, const void* owner) override;
    void Return(engine::GameObject* object, const void* owner) override;
    bool AddDiamond(engine::Transform* platform) override;
    // None: take the diamond off whatever platform holds it (a new run).
    bool RemoveDiamond(engine::Transform* platform) override;
};
