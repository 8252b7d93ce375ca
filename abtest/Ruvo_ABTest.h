#pragma once
// The service that starts the asset-based A/B tests once their definitions are in: one
// instance, surviving scene loads. The start-up sets LoadedConfig when the definitions have
// been delivered and calls Init on the instance.
#include <functional>

#include "engine/Component.h"

class AbTestCollection;

class Ruvo_ABTest : public engine::Component {
public:
    AbTestCollection* abTestCollection = nullptr;
    bool _inited = false;

    static Ruvo_ABTest* Api();
    static std::function<void()>& OnAbInited();
    static bool& LoadedConfig();

    void Init();
    bool IsInited() const { return _inited; }

    void Awake() override;
    void OnDestroy() override;
};
