#pragma once
// The contact point of a scene object's trigger: whatever enters it (or a contact reported
// straight through ForceHit, as the ball's landing ray does) runs the scene-wired callback, then
// the first Info whose tag matches the other collider disables the `deactivate` colliders, shows
// the `activate` objects and notifies its trigger asset's listeners.
//
//   auto* hit = platform->AddComponent<ColliderTrigger>();   // beside the platform's collider
//   hit->callback.Add(pilar, &PilarControl::PlayEffect);
//   hit->infos.push_back({.tag = "ball", .trigger = landedEvent});
//
// An Info for the tag without a trigger asset logs "No trigger for tag <tag>" and the next one is
// tried.
#include <string>
#include <vector>

#include "assets/StringAsset.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/physics/Collider.h"

class ColliderTrigger : public engine::Component, public engine::TriggerListener {
public:
    struct Info {
        std::string tag;
        // Not read; names the reaction for the people who build scenes.
        std::string eventName;
        StringAsset* trigger = nullptr;
    };

    engine::Event<> callback;
    std::vector<engine::Collider*> deactivate;
    std::vector<engine::GameObject*> activate;
    std::vector<Info> infos;

    // The contact handler; other may be none (no tag then matches).
    void ForceHit(engine::Collider* other);
    void OnTriggerEnter(engine::Collider& other) override { ForceHit(&other); }
};
