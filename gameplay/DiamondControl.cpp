/*
 * Moves a single diamond object between a holding place and the platform that currently shows it.
 * The first component to awake registers itself in the shared state, and AddTo and RemoveFromPilar
 * work through that instance. The shared parent doubles as the occupied flag: AddTo sets it, and
 * removal, whether requested or caused by the ball's touch, clears it so the diamond can be placed
 * again.
 */
#include "gameplay/DiamondControl.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleBurst.h"
#include "gameplay/DiamondPickup.h"

namespace {
DiamondControl::Shared sharedState;
engine::ResetHook reset([] { sharedState = {}; });
} // namespace

DiamondControl::Shared& DiamondControl::shared() {
    return sharedState;
}

void DiamondControl::Awake() {
    // A second instance removes itself before it hides the diamond or adds a listener, so the
    // registered one keeps its state.
    if (sharedState._api != nullptr && sharedState._api != this) {
        Destroy(this);
        return;
    }
    sharedState._api = this;
    sharedState.parent = nullptr;
    if (diamond == nullptr) return;
    diamond->gameObject().SetActive(false);
    engine::Collider* collider = diamond->gameObject().GetComponent<engine::Collider>();
    // The diamond's own collider is preferred; this component's collider serves when it has none.
    if (collider == nullptr) collider = GetComponent<engine::Collider>();
    if (collider != nullptr) {
        collider->onTriggerEnter.Add(this, &DiamondControl::OnDiamondTouched);
        trigger = collider;
    }
}

void DiamondControl::OnDestroy() {
    if (engine::Collider* collider = trigger.get())
        collider->onTriggerEnter.Remove(this, &DiamondControl::OnDiamondTouched);
    // A rejected duplicate also ends here and must not clear the registration of the instance in
    // use.
    if (sharedState._api == this) {
        sharedState._api = nullptr;
        sharedState.parent = nullptr;
    }
}

bool DiamondControl::AddTo(engine::Transform* p) {
    if (sharedState._api == nullptr) {
        engine::Log::Warning("Diamond not found!");
        return false;
    }
    if (sharedState.parent != nullptr || p == nullptr) return false;
    sharedState.parent = p;
    if (engine::Transform* d = sharedState._api->diamond) {
        d->SetParent(p, false);
        d->gameObject().SetActive(true);
    }
    return true;
}

void DiamondControl::RemoveFromPilar(engine::Transform* p) {
    DiamondControl* api = sharedState._api;
    if (api == nullptr) return;
    // Null removes the diamond from wherever it lies; a platform that does not hold it changes
    // nothing.
    if (p != nullptr && p != sharedState.parent) return;
    sharedState.parent = nullptr;
    if (engine::Transform* d = api->diamond) {
        d->SetParent(api->GE != nullptr ? api->GE : &api->transform(), false);
        d->gameObject().SetActive(false);
    }
}

void DiamondControl::OnDiamondTouched(engine::Collider& other) {
    if (other.tag() == "ball") CollectDiamond();
}

void DiamondControl::CollectDiamond() {
    // Nothing lies on the track: a repeated contact must not count the diamond twice.
    if (sharedState.parent == nullptr) return;
    engine::Log::Info("Colliect diamond");
    // The pickup comes before the removal because it reads the position from the shared parent,
    // which RemoveFromPilar sets to null.
    PlayDiamondPickup(lastSongDiamondPlayed, value, source, particleEffect, sharedState.parent->position());
    RemoveFromPilar(nullptr);
}
