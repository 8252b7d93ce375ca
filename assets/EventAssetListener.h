#pragma once
// Scene component that hears an EventAsset while enabled and answers with its own callback list.
#include <optional>

#include "assets/EventAsset.h"
#include "engine/Component.h"
#include "engine/Event.h"

class EventAssetListener : public engine::Component {
public:
    EventAsset* eventAsset = nullptr;
    // What the listener does when the event is raised; wired when the scene is built. Left empty,
    // the listener only reports that it has nothing to do.
    std::optional<engine::Event<>> response;

    void OnEnable() override;
    void OnDisable() override;
    void OnEventRaise();
};
