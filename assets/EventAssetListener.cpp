/*
 * Keeps a component on its event's listener list from enable to disable, and runs its response
 * when the event is raised.
 */
#include "assets/EventAssetListener.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

void EventAssetListener::OnEnable() {
    if (eventAsset == nullptr) {
        engine::Log::Warning("eventAsset should not be null !");
        return;
    }
    eventAsset->AddListener(this);
}

void EventAssetListener::OnDisable() {
    // Removal goes to the asset held now, so eventAsset must not change while enabled.
    if (eventAsset != nullptr) eventAsset->RemoveListener(this);
}

void EventAssetListener::OnEventRaise() {
    if (!response) {
        engine::Log::Warning("EventAssetListener on " + gameObject().name() + " has no response to " +
                             (eventAsset != nullptr ? eventAsset->name() : std::string("its event")));
        return;
    }
    response->Invoke();
}
