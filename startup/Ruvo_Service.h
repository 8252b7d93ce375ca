#pragma once
// Base of the game's services (analytics, ads, notifications, ...): components of which one
// instance exists per kind, that survive scene loads and start only when the start-up sequence
// allows them to, so that it decides the order in which the platform SDKs come up.
#include <atomic>
#include <cstdint>

#include "engine/Component.h"

enum class State : int32_t { None = 0, Attached = 1, Init = 2, Ready = 3, Failed = 4 };

class Ruvo_Service : public engine::Component {
public:
    // The service's own start; it reports the outcome with Internal_SetReady.
    virtual void Init() {}
    virtual void Internal_Init() {}
    State status() const { return _status; }

protected:
    // Read from any thread (IsReady); written on the main thread.
    std::atomic<State> _status = State::None;
};
