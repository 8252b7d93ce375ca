#include "engine/Engine.h"

#include <algorithm>
#include <vector>

#include "engine/Input.h"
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
    std::uint64_t nextId = 1;
};

Systems& Sys() {
    static Systems systems;
    return systems;
}

bool inFrame = false;
bool quitting = false;

void RunSystems(FramePhase phase) {
    // A copy: a system may add or remove systems.
    std::vector<System> list = Sys().list;
    for (const System& s : list)
        if (s.phase == phase) s.run();
}

static ResetHook reset([] { quitting = false; }, -100);

} // namespace

void Engine::Step() {
    inFrame = true;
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
    inFrame = false;
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void Engine::RunSeconds(double seconds) {
    if (Time::IsSimulated() && Time::simulatedStep() <= 0) return; // time would stand still
    double end = Time::realtimeSinceStartupAsDouble() + seconds - 1e-9;
    while (Time::realtimeSinceStartupAsDouble() < end)
        Step();
}

bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

SystemHandle Engine::AddSystem(FramePhase phase, std::function<void()> run, int order) {
    Systems& s = Sys();
    System system{s.nextId++, phase, order, std::move(run)};
    auto at = std::upper_bound(s.list.begin(), s.list.end(), order,
                               [](int o, const System& other) { return o < other.order; });
    s.list.insert(at, std::move(system));
    return SystemHandle{s.nextId - 1};
}

void Engine::RemoveSystem(SystemHandle handle) {
    std::erase_if(Sys().list, [&](const System& s) { return s.id == handle.id; });
}

bool Engine::InFrame() {
    return inFrame;
}
void Engine::Quit() {
    quitting = true;
}
bool Engine::quitRequested() {
    return quitting;
}

} // namespace engine
