#pragma once
// Framework components that exist once for the whole run (the web loader, the download cache,
// the resource loader): the first one claims the class-wide instance and survives scene loads; a
// second copy removes itself at creation.
#include "engine/Component.h"
#include "engine/GameObject.h"

// Call from Awake. False for a copy that is going away (Awake should stop there).
template <class T> bool ClaimSingleInstance(T* self, T*& instance) {
    if (instance != nullptr && instance != self) {
        engine::Component::Destroy(self);
        return false;
    }
    instance = self;
    engine::GameObject::DontDestroyOnLoad(&self->gameObject());
    return true;
}

// Call from OnDestroy: only the instance itself clears the class-wide pointer.
template <class T> void ReleaseSingleInstance(T* self, T*& instance) {
    if (instance == self) instance = nullptr;
}
