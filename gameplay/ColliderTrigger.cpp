/*
 * Turns a contact into scene reactions: the callback runs on every contact, even without a
 * collider, and the infos are then searched in order.
 */
#include "gameplay/ColliderTrigger.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

void ColliderTrigger::ForceHit(engine::Collider* other) {
    callback.Invoke();
    if (other == nullptr) return;
    for (const Info& info : infos) {
        if (info.tag != other->tag()) continue;
        if (info.trigger == nullptr) {
            engine::Log::Warning("No trigger for tag <" + info.tag + ">");
            continue;
        }
        for (engine::Collider* collider : deactivate)
            if (collider != nullptr) collider->SetEnabled(false);
        for (engine::GameObject* object : activate)
            if (object != nullptr) object->SetActive(true);
        // Listeners are told last, so they find the colliders already off and the objects shown.
        info.trigger->NotifyChange();
        return;
    }
}
