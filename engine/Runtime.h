#pragma once
// One switch that brings the whole runtime back to a fresh start. Every piece of class-wide
// state (one-instance services, the scheduler, class-wide fields of components, caches)
// registers a reset hook, so test fixtures never leak into each other.
#include <functional>
#include <memory>

namespace engine {

class Runtime {
public:
    // Order: hooks with a lower order run first (the scene is torn down at -100, before the
    // services it holds are forgotten at 0). Hooks of equal order run in registration order.
    static void OnReset(std::function<void()> hook, int order = 0);
    static void Reset();
};

// Registers a hook at static-initialisation time:
//   static engine::ResetHook reset([] { instance = nullptr; });
struct ResetHook {
    explicit ResetHook(std::function<void()> hook, int order = 0) {
        Runtime::OnReset(std::move(hook), order);
    }
};

// Brings a state struct back to its member initialisers, as `state = {}` does, for a struct that
// cannot be assigned that way: one holding atomics or mutexes, or events (assigning an event
// keeps its own subscribers).
template <class State> void Renew(State& state) {
    std::destroy_at(&state);
    std::construct_at(&state);
}

} // namespace engine
