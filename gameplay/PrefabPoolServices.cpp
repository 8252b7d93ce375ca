/*
 * Forwards pooled objects to PrefabPool and the diamond to DiamondControl2, adding only the
 * handling of a null platform.
 */
#include "gameplay/PrefabPoolServices.h"

#include "gameplay/DiamondControl2.h"
#include "gameplay/PrefabPool.h"

engine::GameObject* PrefabPoolServices::Take(const std::string& poolId, const void* owner) {
    return PrefabPool::Get(poolId, owner);
}

void PrefabPoolServices::Return(engine::GameObject* object, const void* owner) {
    PrefabPool::Return(object, owner);
}

bool PrefabPoolServices::AddDiamond(engine::Transform* platform) {
    // A null platform gives false without asking DiamondControl2.
    return platform != nullptr && DiamondControl2::AddTo(platform);
}

bool PrefabPoolServices::RemoveDiamond(engine::Transform* platform) {
    // No platform to match, so Hide is used instead.
    if (platform == nullptr) return DiamondControl2::Hide();
    return DiamondControl2::RemoveFromPilar(platform);
}
