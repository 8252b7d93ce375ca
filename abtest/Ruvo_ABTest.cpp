/*
 * Keeps a single service instance and starts the A/B test collection once, whichever comes first:
 * Awake runs Init if the definitions are already in, otherwise the start-up calls it later.
 */
#include "abtest/Ruvo_ABTest.h"

#include "abtest/AbTestCollection.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {
Ruvo_ABTest* api = nullptr;
std::function<void()> onAbInited;
bool loadedConfig = false;
engine::ResetHook reset([] {
    api = nullptr;
    onAbInited = nullptr;
    loadedConfig = false;
});
} // namespace

Ruvo_ABTest* Ruvo_ABTest::Api() {
    return api;
}
std::function<void()>& Ruvo_ABTest::OnAbInited() {
    return onAbInited;
}
bool& Ruvo_ABTest::LoadedConfig() {
    return loadedConfig;
}

void Ruvo_ABTest::Awake() {
    if (api != nullptr && api != this) {
        // A second instance removes itself without touching api, so the first keeps its state.
        Component::Destroy(this);
        return;
    }
    api = this;
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    if (loadedConfig) Init();
}

void Ruvo_ABTest::OnDestroy() {
    if (api == this) api = nullptr;
}

void Ruvo_ABTest::Init() {
    if (_inited) {
        engine::Log::Warning("ABTest has been inited once!");
        return;
    }
    _inited = true;
    if (abTestCollection != nullptr) abTestCollection->InitData();
    // Called after InitData, so listeners find the collection already initialised.
    if (onAbInited) onAbInited();
}
