#include "gameplay/PrefabPoolServices.h"

#include "gameplay/DiamondControl2.h"
#include "gameplay/PrefabPool.h"

// The run's pooled objects give themselves back (a trail mesh at a new run, a music note when
// collected or passed), without their platform: they are handed out to no owner.
engine::GameObject* PrefabPoolServices::Take(const std::string& poolId, const void*) {
    return PrefabPool::Get(poolId, nullptr);
}

void PrefabPoolServices::Return(engine::GameObject* object, const void*) {
    PrefabPool::Return(object, nullptr);
}

bool PrefabPoolServices::AddDiamond(engine::Transform* platform) {
    // A null platform gives false without asking DiamondControl2.
    return platform != nullptr && DiamondControl2::AddTo(platform);
}

bool PrefabPoolServices::RemoveDiamond(engine::Transform* platform) {
    if (platform == nullptr) return DiamondControl2::Hide();
    // Every platform placed without a diamond gives it up: only the one holding it has it to give.
    const DiamondControl2* diamond = DiamondControl2::Api();
    if (diamond == nullptr || diamond->occupiedTarget != platform) return false;
    return DiamondControl2::RemoveFromPilar(platform);
}
