/*
 * Manages a single diamond that is moved from platform to platform. The static parent is the
 * shared state: it is set while the diamond lies on the track and null otherwise. AddTo claims it,
 * and RemoveFromPilar, called directly or after a pickup, frees it for the next platform.
 */
#include "gameplay/DiamondControl.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleBurst.h"
#include "gameplay/DiamondPickup.h"

DiamondControl* DiamondControl::_api = nullptr;
engine::Transform* DiamondControl::parent = nullptr;

namespace {
engine::ResetHook resetDiamond([] { DiamondControl::parent = nullptr; });
} // namespace

void DiamondControl::Awake() {
    // The first instance stays; a later one removes itself before subscribing to any collider, and
    // OnDestroy leaves the statics alone for it.
    if (_api != nullptr && _api != this) {
        Destroy(this);
        return;
    }
    _api = this;
    parent = nullptr;
    if (diamond == nullptr) return;
    diamond->gameObject().SetActive(false);
    engine::Collider* collider = diamond->gameObject().GetComponent<engine::Collider>();
    // The diamond's own collider is preferred; the one on this object is the fallback.
    if (collider == nullptr) collider = GetComponent<engine::Collider>();
    if (collider != nullptr) {
        collider->onTriggerEnter.Add(this, &DiamondControl::OnDiamondTouched);
        trigger = collider;
    }
}

void DiamondControl::OnDestroy() {
    if (engine::Collider* collider = trigger.get())
        collider->onTriggerEnter.Remove(this, &DiamondControl::OnDiamondTouched);
    if (_api == this) {
        _api = nullptr;
        parent = nullptr;
    }
}

bool DiamondControl::AddTo(engine::Transform* p) {
    if (_api == nullptr) {
        engine::Log::Warning("Diamond not found!");
        return false;
    }
    // A diamond still lying on the track is not moved: the call returns false until
    // RemoveFromPilar has cleared parent.
    if (parent != nullptr || p == nullptr) return false;
    parent = p;
    if (engine::Transform* d = _api->diamond) {
        d->SetParent(p, false);
        d->gameObject().SetActive(true);
    }
    return true;
}

void DiamondControl::RemoveFromPilar(engine::Transform* p) {
    if (_api == nullptr) return;
    // A platform can take away only the diamond it carries, while null removes it from wherever it
    // is.
    if (p != nullptr && p != parent) return;
    parent = nullptr;
    if (engine::Transform* d = _api->diamond) {
        d->SetParent(_api->GE != nullptr ? _api->GE : &_api->transform(), false);
        d->gameObject().SetActive(false);
    }
}

void DiamondControl::OnDiamondTouched(engine::Collider& other) {
    if (other.tag() == "ball") CollectDiamond();
}

void DiamondControl::CollectDiamond() {
    // Nothing lies on the track: a repeated contact must not count the diamond twice.
    if (parent == nullptr) return;
    engine::Log::Info("Colliect diamond");
    // The pickup needs the platform's position, so it must run before RemoveFromPilar clears
    // parent.
    PlayDiamondPickup(lastSongDiamondPlayed, value, source, particleEffect, parent->position());
    RemoveFromPilar(nullptr);
}
