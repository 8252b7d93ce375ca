#include "engine/Engine.h"

#include <algorithm>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Task.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {

struct System {
    std::uint64_t id;
    FramePhase phase;
    int order;
    std::function<void()> run;
};

struct Systems {
    std::vector<System> list;
    std::vector<System> added; // while systems run, additions wait here
    // Nesting depth of RunSystems; the list may be restructured only at 0.
    int running = 0;
    bool removed = false;
    // Starts at 1 because id 0 means an empty handle or a removed system.
    std::uint64_t nextId = 1;
};

Systems& Sys() {
    static Systems systems;
    return systems;
}

bool inFrame = false; // true inside Step(); a reset in the middle of a frame leaves it as it is
// What a runtime reset starts afresh.
struct QuitState {
    bool quitting = false;
};
QuitState quit;

void Insert(std::vector<System>& list, System system) {
    // upper_bound places a system after those of equal order: adding order 0 to orders 0, 0, 5
    // inserts at index 2, which keeps the order of addition.
    auto at = std::upper_bound(list.begin(), list.end(), system.order,
                               [](int o, const System& other) { return o < other.order; });
    list.insert(at, std::move(system));
}

// Applies the additions and removals made while systems ran, once the outermost run ends
// (also when a system throws).
struct Running {
    Systems& s;
    explicit Running(Systems& s) : s(s) { ++s.running; }
    ~Running() {
        if (--s.running > 0) return;
        if (s.removed) std::erase_if(s.list, [](const System& system) { return system.id == 0; });
        s.removed = false;
        // Merging happens after each outermost run, so a system added for Late during Early
        // already runs in the same frame.
        for (System& system : s.added)
            Insert(s.list, std::move(system));
        s.added.clear();
    }
};

// A system that throws is logged and the frame goes on, as with components and tasks.
void RunOne(const System& system) {
    try {
        system.run();
    } catch (const std::exception& e) {
        Log::Error(std::string("Unhandled exception in a frame system: ") + e.what());
    } catch (...) {
        Log::Error("Unhandled exception in a frame system");
    }
}

void RunSystems(FramePhase phase) {
    Systems& s = Sys();
    Running running(s);
    for (std::size_t i = 0; i < s.list.size(); ++i)
        if (s.list[i].phase == phase && s.list[i].id != 0) RunOne(s.list[i]);
}

static ResetHook reset([] { quit = {}; }, -100);

} // namespace

void Engine::Step() {
    // A guard object, so the flag is cleared even if an exception leaves Step.
    struct FrameFlag {
        FrameFlag() { inFrame = true; }
        ~FrameFlag() { inFrame = false; }
    } flag;
    Input::BeginFrame();
    Time::BeginFrame();
    RunSystems(FramePhase::Early);
    World::StartPass();
    World::UpdatePass();
    TaskRunner::ResumeTasks();
    RunSystems(FramePhase::Late);
    World::LateUpdatePass();
    RunSystems(FramePhase::Render);
    TaskRunner::ResumeEndOfFrame();
    RunSystems(FramePhase::EndOfFrame);
    World::SweepDestroyed();
    SceneManager::AdvanceLoads();
    World::SweepDestroyed(); // what a waking scene destroyed (duplicate singletons)
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void Engine::RunSeconds(double seconds) {
    if (Time::IsSimulated() && Time::simulatedStep() <= 0) return; // time would stand still
    // The 1e-9 absorbs rounding: if three 0.1 s steps add up to slightly less than 0.3, no fourth
    // frame runs.
    double end = Time::realtimeSinceStartupAsDouble() + seconds - 1e-9;
    while (Time::realtimeSinceStartupAsDouble() < end)
        Step();
}

bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    // Checks the result of the last frame too; with maxFrames 0 this is the only check and no
    // frame runs.
    return condition();
}

SystemHandle Engine::AddSystem(FramePhase phase, std::function<void()> run, int order) {
    Systems& s = Sys();
    System system{s.nextId++, phase, order, std::move(run)};
    // Taken before the system is moved away. A queued system has its id already, so its handle
    // works at once.
    SystemHandle handle{system.id};
    if (s.running > 0)
        s.added.push_back(std::move(system));
    else
        Insert(s.list, std::move(system));
    return handle;
}

void Engine::RemoveSystem(SystemHandle handle) {
    Systems& s = Sys();
    // Covers a system added and removed within the same run, which never reached the main list.
    std::erase_if(s.added, [&](const System& system) { return system.id == handle.id; });
    for (System& system : s.list) {
        if (system.id != handle.id) continue;
        // Erasing during a run would shift the indexes RunSystems is walking and destroy a
        // callable that may still be executing.
        if (s.running > 0) {
            system.id = 0; // a system may remove itself while it runs
            s.removed = true;
        } else {
            // This invalidates the loop's iterators, so the return must follow directly.
            std::erase_if(s.list, [&](const System& other) { return other.id == handle.id; });
        }
        return;
    }
}

bool Engine::InFrame() {
    return inFrame;
}
void Engine::Quit() {
    quit.quitting = true;
}
bool Engine::quitRequested() {
    return quit.quitting;
}

} // namespace engine
