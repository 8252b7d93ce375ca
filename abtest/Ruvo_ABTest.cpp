/*
 * Keeps one persistent instance and runs the collection's InitData once. Awake claims the shared
 * slot and, if LoadedConfig is already set, starts at once; otherwise Init must be called from
 * outside after the definitions arrive.
 */
#include "abtest/Ruvo_ABTest.h"

#include "abtest/AbTestCollection.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {
// The class-wide state; a runtime reset starts it afresh.
struct ABTestState {
    Ruvo_ABTest* api = nullptr;
    std::function<void()> onAbInited;
    bool loadedConfig = false;
};
ABTestState state;
engine::ResetHook reset([] { state = {}; });
} // namespace

Ruvo_ABTest* Ruvo_ABTest::Api() {
    return state.api;
}
std::function<void()>& Ruvo_ABTest::OnAbInited() {
    return state.onAbInited;
}
bool& Ruvo_ABTest::LoadedConfig() {
    return state.loadedConfig;
}

void Ruvo_ABTest::Awake() {
    if (state.api != nullptr && state.api != this) {
        Component::Destroy(this);
        return;
    }
    state.api = this;
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    if (state.loadedConfig) Init();
}

void Ruvo_ABTest::OnDestroy() {
    // Only the holder clears the slot, so the end of a duplicate leaves the live instance
    // reachable through Api.
    if (state.api == this) state.api = nullptr;
}

void Ruvo_ABTest::Init() {
    if (_inited) {
        engine::Log::Warning("ABTest has been inited once!");
        return;
    }
    _inited = true;
    if (abTestCollection != nullptr) abTestCollection->InitData();
    if (state.onAbInited) state.onAbInited();
}
