#pragma once
// The delayed-call scheduler: runs actions after a delay in real seconds, once a condition
// holds, or repeatedly, always on the main thread, once per frame, from a hidden component that
// survives scene loads. Scheduling, cancelling and id changes may come from any thread (SDK
// completion callbacks): they take the scheduler's lock.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "startup/AsyncCallback.h"

class Async : public engine::Component {
public:
    using Action = std::function<void()>;

    // Runs `action` once, `delay` seconds from the last pass (from now with refreshRealtime).
    // A call with the id of a waiting call replaces it. None when the scheduler is not
    // available (not playing, shut down, or first asked for off the main thread).
    static std::shared_ptr<AsyncCallback> Call(Action action, float delay = 0, std::string id = {},
                                               bool refreshRealtime = false);
    // Runs `action` once, no earlier than `delay` seconds from now, in the first pass in which
    // `wait` returns true.
    static std::shared_ptr<AsyncCallback> Wait(std::function<bool()> wait, Action action, float delay = 0,
                                               std::string id = {});
    static void Kill(std::string_view id);
    static void KillGroup(std::string_view group);
    static std::shared_ptr<AsyncCallback> GetById(std::string_view id);

    // The scheduler, created on first use on the main thread while the game plays.
    static Async* Api();
    static bool isPlaying();
    static double realTime();
    // The call being looked at by the running pass; null between passes.
    static AsyncCallback* current();

    // One pass over the queue, newest call first. The pass loop runs it once per frame.
    void Pass();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class AsyncCallback;
    static std::mutex& Lock();
    static Async* Instance();
    static std::shared_ptr<AsyncCallback> Schedule(std::shared_ptr<AsyncCallback> call, float delay,
                                                   bool refreshRealtime);
    engine::Task PassLoop();
    // Under the lock: takes the call out of the queue and its id out of the map.
    void Unqueue(AsyncCallback& call);
    void Unmap(const AsyncCallback& call);
    void MapId(const std::shared_ptr<AsyncCallback>& call);

    engine::TaskHandle loop;
    std::vector<std::shared_ptr<AsyncCallback>> queue;
    std::unordered_map<std::string, std::shared_ptr<AsyncCallback>> ids;
    bool sweep = false;
};
