#include "gameplay/DiamondControl2.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleBurst.h"
#include "gameplay/DiamondPickup.h"

void DiamondControl2::Awake() {
    GameElementSingleton::Awake();
    if (Api() != this) return;
    if (diamond != nullptr) diamond->gameObject().SetActive(false);
}

void DiamondControl2::OnShow() {
    if (diamond == nullptr) return;
    // The diamond keeps its authored offset above the platform.
    if (occupiedTarget != nullptr) diamond->SetParent(occupiedTarget, false);
    diamond->gameObject().SetActive(true);
}

void DiamondControl2::OnHide() {
    if (diamond == nullptr) return;
    diamond->SetParent(&transform(), false);
    diamond->gameObject().SetActive(false);
}

void DiamondControl2::CollectDiamond() {
    // Only a diamond lying on a platform can be picked up: a second contact in the same frame
    // (trigger and landing ray) must not count it twice.
    engine::Transform* platform = occupiedTarget;
    if (available || platform == nullptr) return;
    PlayDiamondPickup(lastSongDiamondPlayed, value, source, particleEffect, platform->position());
    RemoveFromPilar(platform);
}
