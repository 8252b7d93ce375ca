/*
 * Runs queued actions on the frame loop of a single hidden component and lets other threads add or
 * cancel them. Call and Wait build an AsyncCallback and hand it to Schedule, which sets the due
 * time and files the call in the queue and, if it has an id, in the id map. Pass walks the queue
 * each frame, tests time and condition, and runs what is due. Kill, KillGroup and a reused id only
 * mark calls; the pass drops marked ones at its end. One lock guards queue and map and is let go
 * while user code runs.
 */
#include "startup/Async.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace {

// The class-wide state, read from any thread; a runtime reset starts it afresh.
struct AsyncState {
    std::atomic<Async*> instance = nullptr;
    // Stays true once the instance is destroyed, so a late Api() call gets null instead of
    // creating a new host.
    std::atomic<bool> destroyed = false;
    std::atomic<bool> playing = true;
    std::atomic<double> passTime = 0;
    AsyncCallback* running = nullptr;
    // The scene and the clock belong to the thread that starts (and resets) the runtime.
    std::thread::id mainThread = std::this_thread::get_id();
};
AsyncState state;
engine::ResetHook reset([] { engine::Renew(state); });

bool OnMainThread() {
    return std::this_thread::get_id() == state.mainThread;
}

} // namespace

// Not recursive: code that holds it must not call Schedule, Kill, KillGroup or GetById, which take
// it themselves. MapId, Unmap and Unqueue expect it to be held already.
std::mutex& Async::Lock() {
    static std::mutex lock;
    return lock;
}

Async* Async::Instance() {
    return state.instance.load();
}
bool Async::isPlaying() {
    return state.playing;
}
double Async::realTime() {
    return state.passTime;
}
AsyncCallback* Async::current() {
    return state.running;
}

Async* Async::Api() {
    if (state.destroyed) return nullptr;
    if (Async* existing = state.instance.load()) return existing;
    if (!OnMainThread() || !engine::Application::IsPlaying()) return nullptr;
    engine::GameObject* host = engine::GameObject::Create("Async");
    engine::GameObject::DontDestroyOnLoad(host);
    host->AddComponent<Async>();
    return state.instance.load();
}

void Async::Awake() {
    std::lock_guard lock(Lock());
    // The copy that loses here never becomes the instance, so its OnEnable and OnDestroy return
    // early and leave the shared state alone.
    if (state.instance.load() != nullptr) {
        Component::Destroy(this);
        return;
    }
    state.instance = this;
}

void Async::OnEnable() {
    if (state.instance.load() != this) return;
    // Enabling again must not leave two loops running, or Pass would run twice per frame.
    StopTask(loop);
    loop = StartTask(PassLoop());
}

void Async::OnDestroy() {
    std::lock_guard lock(Lock());
    if (state.instance.load() != this) return;
    state.instance = nullptr;
    state.destroyed = true;
    ids.clear();
    for (auto& call : queue)
        call->removed = true;
    queue.clear();
}

engine::Task Async::PassLoop() {
    for (;;) {
        Pass();
        co_await engine::WaitFrame();
    }
}

std::shared_ptr<AsyncCallback> Async::Call(Action action, float delay, std::string id, bool refreshRealtime) {
    auto call = std::make_shared<AsyncCallback>();
    call->callback = std::move(action);
    call->id = std::move(id);
    return Schedule(std::move(call), delay, refreshRealtime);
}

std::shared_ptr<AsyncCallback> Async::Wait(std::function<bool()> wait, Action action, float delay,
                                           std::string id) {
    auto call = std::make_shared<AsyncCallback>();
    call->WaitFunc = std::move(wait);
    call->callback = std::move(action);
    call->id = std::move(id);
    return Schedule(std::move(call), delay, true);
}

std::shared_ptr<AsyncCallback> Async::Schedule(std::shared_ptr<AsyncCallback> call, float delay,
                                               bool refreshRealtime) {
    // Has to come before the lock: Api() may create the component, and its Awake takes the same
    // lock.
    if (!state.playing || Api() == nullptr) return nullptr;
    // Other threads count from the last pass: the clock is the main thread's.
    if (refreshRealtime && OnMainThread()) state.passTime = engine::Time::realtimeSinceStartupAsDouble();
    // With passTime at 20.0 and a delay of 1.5 the call is due at 21.5 and waits for the first
    // pass at or after that.
    call->time = state.passTime + delay;
    std::lock_guard lock(Lock());
    Async* api = state.instance.load();
    if (api == nullptr) return nullptr;
    if (!call->id.empty()) api->MapId(call);
    api->queue.push_back(call);
    return call;
}

void Async::MapId(const std::shared_ptr<AsyncCallback>& call) {
    auto [slot, added] = ids.try_emplace(call->id, call);
    if (added || slot->second == call) return;
    // The newer call with this id replaces the older one.
    std::shared_ptr<AsyncCallback> older = std::exchange(slot->second, call);
    // The older call stays in the queue until the sweep, whose Unmap leaves the id alone because
    // the slot now holds the newer call.
    older->isDie = true;
    older->removed = true;
    sweep = true;
}

void Async::Unmap(const AsyncCallback& call) {
    if (call.id.empty()) return;
    auto slot = ids.find(call.id);
    if (slot != ids.end() && slot->second.get() == &call) ids.erase(slot);
}

// The queue itself is untouched, so KillGroup can call this while iterating and Pass can keep its
// indexes.
void Async::Unqueue(AsyncCallback& call) {
    call.isDie = true;
    call.removed = true;
    sweep = true;
    Unmap(call);
}

void Async::Kill(std::string_view id) {
    if (state.instance.load() == nullptr) return;
    if (id.empty()) {
        engine::Log::Warning("Kill Error - id should not be null or empty");
        return;
    }
    std::lock_guard lock(Lock());
    Async* api = state.instance.load();
    if (api == nullptr) return;
    auto slot = api->ids.find(std::string(id));
    if (slot != api->ids.end()) api->Unqueue(*slot->second);
}

void Async::KillGroup(std::string_view group) {
    // Calls without a group are not a group of their own: an empty name cancels nothing.
    if (group.empty() || state.instance.load() == nullptr) return;
    std::lock_guard lock(Lock());
    Async* api = state.instance.load();
    if (api == nullptr) return;
    for (auto it = api->queue.rbegin(); it != api->queue.rend(); ++it)
        if (!(*it)->removed && (*it)->group == group) api->Unqueue(**it);
}

std::shared_ptr<AsyncCallback> Async::GetById(std::string_view id) {
    if (id.empty()) {
        engine::Log::Warning("GetById Error - id should not be null or empty");
        return nullptr;
    }
    std::lock_guard lock(Lock());
    Async* api = state.instance.load();
    if (api == nullptr) return nullptr;
    auto slot = api->ids.find(std::string(id));
    return slot == api->ids.end() ? nullptr : slot->second;
}

void Async::Pass() {
    state.playing = engine::Application::IsPlaying();
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    state.passTime = now;
    std::unique_lock lock(Lock());
    // Calls scheduled by the actions of this pass land beyond `count` and wait for the next.
    const size_t count = queue.size();
    for (size_t i = count; i-- > 0;) {
        AsyncCallback* call = queue[i].get();
        if (call->removed) continue;
        state.running = call;
        if (call->time > now) continue;
        // A repeatCount of 0 means one run: it drops to -1 below, and the call leaves in a later
        // pass once due again. With 2 the action runs at 2, 1 and 0, three times in all.
        if (call->isDie || call->repeatCount < 0) {
            Unqueue(*call);
            continue;
        }
        std::function<bool()> wait;
        if (call->WaitFunc) {
            // User code runs outside the lock: it may schedule or cancel calls itself.
            lock.unlock();
            bool ready = call->WaitFunc();
            lock.lock();
            if (!ready || call->removed) continue;
            // A condition that has held once is not asked again, so repeats depend on time alone.
            // It is moved out to be destroyed after the unlock, as its captures may run code of
            // their own.
            wait = std::move(call->WaitFunc);
            call->WaitFunc = nullptr;
        }
        call->repeatCount -= 1;
        // Due at 10.0, run at 10.3, repeatDelay 1: the next run is due at 11.0 with speedUp and at
        // 11.3 without.
        call->time = (call->speedUp ? call->time : now) + call->repeatDelay;
        std::shared_ptr<AsyncCallback> keep = queue[i];
        lock.unlock();
        wait = nullptr;
        if (keep->callback) keep->callback();
        keep.reset();
        lock.lock();
    }
    state.running = nullptr;
    if (sweep) {
        std::erase_if(queue, [this](const std::shared_ptr<AsyncCallback>& call) {
            if (call->removed) Unmap(*call);
            return call->removed;
        });
        sweep = false;
    }
}
