#pragma once
// One call waiting in the delayed-call scheduler: its action, when it is due, an optional
// condition, how often it repeats, and the id and group it can be cancelled by.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class AsyncCallback : public std::enable_shared_from_this<AsyncCallback> {
public:
    // The fields belong to the main thread's passes. Code on other threads changes a call only
    // through the chainable operations below, which take the scheduler's lock.
    bool isDie = false;
    std::function<void()> callback;
    std::function<bool()> WaitFunc;
    std::string id;
    std::string group;
    int32_t repeatCount = 0;
    float repeatDelay = 0;
    double time = 0; // seconds of real time since start
    bool speedUp = false;

    // Moves the call to another id (empty: none), taking the id from any call that held it.
    AsyncCallback& SetId(std::string newId);
    AsyncCallback& SetGroup(std::string newGroup);
    // Next run `delay` seconds after now (add) or after the time it was due for.
    AsyncCallback& Delay(float delay, bool add = false);
    // `count` extra runs, `interval` seconds apart.
    AsyncCallback& Repeat(int32_t count, std::optional<float> interval = std::nullopt);
    AsyncCallback& Stop();
    // Repeats keep their rhythm (next run counted from the due time, not from the late run).
    AsyncCallback& AllowSpeedUp(bool value = true);

    bool isAlive() const;
    // Asks the wait condition: main thread only, like the condition itself.
    bool isWaiting() const;

private:
    friend class Async;
    // Out of the queue; the pass drops it from the list at its end.
    bool removed = false;
};
