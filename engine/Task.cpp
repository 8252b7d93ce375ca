#include "engine/Task.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Float sums of frame steps land a hair off round figures; a wait of 0.5 s at 0.1 s per frame
// must still end on the fifth frame.
constexpr double timeSlack = 1e-6;

struct Slot {
    Task::Handle root;
    std::coroutine_handle<> leaf; // the innermost awaited task, where the wait was made
    Component* owner = nullptr;
    std::uint64_t id = 0;
    TaskRunner::WaitKind kind = TaskRunner::WaitKind::Frame;
    int frame = 0; // earliest frame to resume in
    double due = 0;
    // On the heap, so that a condition that starts a task (growing the list) stays in place.
    std::unique_ptr<std::function<bool()>> until;
    bool running = false;
    bool stopped = false;
};

struct State {
    std::vector<Slot> slots;
    std::unordered_map<std::uint64_t, std::size_t> index;
    std::uint64_t nextId = 1;
    int current = -1; // slot being resumed
    int depth = 0;    // nested resumes (a task starting another)
    bool holes = false;
    int endOfFrameWaiters = 0;
    int lastEndOfFrame = 0; // frame whose end-of-frame pass has begun
};

State& S() {
    static State state;
    return state;
}

bool Ready(const Slot& slot) {
    if (Time::frameCount() < slot.frame) return false;
    switch (slot.kind) {
    case TaskRunner::WaitKind::Frame:
        return true;
    case TaskRunner::WaitKind::GameTime:
        return Time::timeAsDouble() + timeSlack >= slot.due;
    case TaskRunner::WaitKind::RealTime:
        return Time::realtimeSinceStartupAsDouble() + timeSlack >= slot.due;
    case TaskRunner::WaitKind::Until:
    case TaskRunner::WaitKind::EndOfFrame:
        return false; // checked in their own places
    }
    return false;
}

void LeaveWait(State& s, Slot& slot) {
    if (slot.kind == TaskRunner::WaitKind::EndOfFrame) --s.endOfFrameWaiters;
    slot.kind = TaskRunner::WaitKind::Frame;
    if (slot.until) slot.until = nullptr;
}

// Closes the holes finished tasks left, once no task is being resumed.
void Compact(State& s) {
    if (!s.holes || s.depth > 0) return;
    s.holes = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
        if (!s.slots[i].root) continue;
        if (kept != i) {
            s.slots[kept] = std::move(s.slots[i]);
            s.index[s.slots[kept].id] = kept;
        }
        ++kept;
    }
    s.slots.resize(kept);
}

} // namespace

void TaskRunner::Resume(std::size_t i) {
    State& s = S();
    LeaveWait(s, s.slots[i]);
    s.slots[i].running = true;
    std::coroutine_handle<> leaf = s.slots[i].leaf;
    int saved = std::exchange(s.current, static_cast<int>(i));
    ++s.depth;
    leaf.resume();
    --s.depth;
    s.current = saved;
    // The list may have grown meanwhile, so the slot is looked up again.
    Slot& slot = s.slots[i];
    slot.running = false;
    if (slot.stopped || slot.root.done()) Finish(i);
}

void TaskRunner::Finish(std::size_t i) {
    State& s = S();
    Slot& slot = s.slots[i];
    LeaveWait(s, slot);
    Task::Handle root = std::exchange(slot.root, {});
    std::exception_ptr error = root.done() && !slot.stopped ? root.promise().error : nullptr;
    Component* owner = std::exchange(slot.owner, nullptr);
    s.index.erase(slot.id);
    if (owner) std::erase(owner->taskIds, slot.id);
    s.holes = true;
    // Destroying the root frame destroys every task it is awaiting.
    root.destroy();
    if (!error) return;
    std::string where = owner ? " of " + owner->gameObject().name() : "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("Unhandled exception in a task" + where + ": " + e.what());
    } catch (...) {
        Log::Error("Unhandled exception in a task" + where);
    }
}

TaskHandle TaskRunner::Start(Task task, Component* owner) {
    if (task.done()) return {};
    State& s = S();
    Slot slot;
    slot.root = task.Release();
    slot.leaf = slot.root;
    slot.owner = owner;
    slot.id = s.nextId++;
    TaskHandle handle{slot.id};
    s.slots.push_back(std::move(slot));
    s.index[handle.id] = s.slots.size() - 1;
    if (owner) owner->taskIds.push_back(handle.id);
    Resume(s.slots.size() - 1);
    return handle;
}

void TaskRunner::Stop(TaskHandle handle) {
    State& s = S();
    auto it = s.index.find(handle.id);
    if (it == s.index.end()) return;
    Slot& slot = s.slots[it->second];
    if (slot.running)
        slot.stopped = true; // finished when it next suspends
    else {
        slot.stopped = true;
        Finish(it->second);
    }
}

void TaskRunner::StopAllOf(const Component* owner) {
    if (!owner || owner->taskIds.empty()) return;
    std::vector<std::uint64_t> ids = owner->taskIds;
    for (std::uint64_t id : ids)
        Stop(TaskHandle{id});
}

bool TaskRunner::IsRunning(TaskHandle handle) {
    State& s = S();
    auto it = s.index.find(handle.id);
    return it != s.index.end() && !s.slots[it->second].stopped;
}

int TaskRunner::RunningCount() {
    return static_cast<int>(S().index.size());
}

void TaskRunner::ResumeTasks() {
    State& s = S();
    // Tasks started during the pass had their first step already; they wait for the next.
    const std::size_t n = s.slots.size();
    for (std::size_t i = 0; i < n; ++i) {
        Slot& slot = s.slots[i];
        if (!slot.root || slot.running || slot.stopped) continue;
        if (slot.kind == WaitKind::Until && Time::frameCount() >= slot.frame) {
            // The condition counts as running: if it stops its own task, that waits until after.
            slot.running = true;
            std::function<bool()>* condition = slot.until.get();
            ++s.depth;
            bool holds = (*condition)();
            --s.depth;
            s.slots[i].running = false;
            if (s.slots[i].stopped)
                Finish(i);
            else if (holds)
                Resume(i);
            continue;
        }
        if (Ready(slot)) Resume(i);
    }
    Compact(s);
}

void TaskRunner::ResumeEndOfFrame() {
    State& s = S();
    s.lastEndOfFrame = Time::frameCount();
    if (s.endOfFrameWaiters > 0) {
        const std::size_t n = s.slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            Slot& slot = s.slots[i];
            if (!slot.root || slot.running || slot.stopped || slot.kind != WaitKind::EndOfFrame) continue;
            if (slot.frame > Time::frameCount()) continue;
            Resume(i);
        }
    }
    Compact(s);
}

void TaskRunner::StopAll() {
    State& s = S();
    std::vector<Slot> slots = std::move(s.slots);
    s = State{};
    for (Slot& slot : slots) {
        if (!slot.root) continue;
        if (slot.owner) slot.owner->taskIds.clear();
        slot.root.destroy();
    }
}

bool TaskRunner::Suspend(std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                         std::function<bool()> until) {
    State& s = S();
    // Outside a running task there is nothing to come back to: carry on at once.
    if (s.current < 0) return false;
    Slot& slot = s.slots[static_cast<std::size_t>(s.current)];
    slot.leaf = leaf;
    slot.kind = kind;
    slot.frame = Time::frameCount() + 1;
    switch (kind) {
    case WaitKind::GameTime:
        slot.due = Time::timeAsDouble() + seconds;
        break;
    case WaitKind::RealTime:
        slot.due = Time::realtimeSinceStartupAsDouble() + seconds;
        break;
    case WaitKind::Until:
        slot.until = std::make_unique<std::function<bool()>>(std::move(until));
        break;
    case WaitKind::EndOfFrame:
        // The end of this frame, unless its end-of-frame pass has begun already.
        if (s.lastEndOfFrame < Time::frameCount()) slot.frame = Time::frameCount();
        ++s.endOfFrameWaiters;
        break;
    case WaitKind::Frame:
        break;
    }
    return true;
}

} // namespace engine
