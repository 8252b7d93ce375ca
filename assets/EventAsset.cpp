#include "assets/EventAsset.h"

#include <algorithm>

#include "assets/EventAssetListener.h"

void EventAsset::Raise() {
    // A listener may disable others (or itself) while the event runs: walk a copy and skip the
    // ones that left meanwhile.
    std::vector<EventAssetListener*> snapshot = listeners;
    for (EventAssetListener* listener : snapshot)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->OnEventRaise();
    evt.Invoke();
}

void EventAsset::AddListener(EventAssetListener* listener) {
    if (listener == nullptr || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back(listener);
}

void EventAsset::RemoveListener(EventAssetListener* listener) {
    std::erase(listeners, listener);
}
