#pragma once
// A scene element of which one instance exists (the diamond): the first T created becomes the
// instance, a second one removes itself. Show, Hide, ShowAt and HideAt act on the instance and
// say whether they did: showing needs a free instance, hiding a shown one, so a single element
// stands at one platform at most.
//
//   class DiamondControl2 : public GameElementSingleton<DiamondControl2> { ... };
//   DiamondControl2::ShowAt(&platform->transform());   // false while it stands elsewhere
#include <string>

#include "engine/Component.h"
#include "gameplay/GameElement.h"

template <class T> class GameElementSingleton : public GameElement {
public:
    static T* Api() { return _api; }

    const std::string& eType() const override {
        static const std::string name = TypeName(typeid(T));
        return name;
    }

    static bool Show() {
        if (_api == nullptr || !_api->available) return false;
        internal_Show(_api);
        return true;
    }
    static bool Hide() {
        if (_api == nullptr || _api->available) return false;
        internal_Hide(_api);
        return true;
    }
    static bool ShowAt(engine::Transform* t) {
        if (_api == nullptr || !_api->available) return false;
        internal_ShowAt(_api, t);
        return true;
    }
    static bool HideAt(engine::Transform* t) {
        if (_api == nullptr || _api->available) return false;
        return internal_HideAt(_api, t);
    }

    void Awake() override {
        if (_api != nullptr && _api != this) {
            engine::Component::Destroy(this);
            return;
        }
        _api = static_cast<T*>(this);
        GameElement::Awake();
    }
    void OnDestroy() override {
        GameElement::OnDestroy();
        if (_api == this) _api = nullptr;
    }

protected:
    static inline T* _api = nullptr;
};
