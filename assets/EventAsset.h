#pragma once
// A shared, parameterless event: raising it calls every registered listener component (and the
// callbacks added with Add), so scene objects can react to something without knowing its source.
#include <vector>

#include "assets/Asset.h"

class EventAssetListener;

class EventAsset : public Asset {
public:
    using Asset::Asset;

    // The registered listener components, each once, in registration order. The callback list of
    // the event is the asset's evt.
    std::vector<EventAssetListener*> listeners;

    // Calls OnEventRaise on every listener, then the callbacks added with Add.
    void Raise();
    void AddListener(EventAssetListener* listener);
    void RemoveListener(EventAssetListener* listener);

    template <class C, class B>
    requires std::derived_from<C, B>
    void Add(C* object, void (B::*callback)()) { AddListenner(object, callback); }
    template <class F>
    requires std::is_invocable_v<F&>
    void Add(engine::EventKey key, F&& callback) { AddListenner(key, std::forward<F>(callback)); }
    template <class C, class B>
    requires std::derived_from<C, B>
    void Remove(C* object, void (B::*callback)()) { RemoveListenner(object, callback); }
    void Remove(engine::EventKey key) { RemoveListenner(key); }
};
