// Cost of the frame loop: one frame with many updating components, one frame resuming many
// tasks that each wait a frame, and a frame full of components that do not update at all.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Task.h"

using namespace engine;

namespace {

constexpr int count = 10000;

class Spinner : public Component {
public:
    void Update() override { ++turns; }
    long turns = 0;
};

class Idle : public Component {
public:
    void OnEnable() override { ++enables; }
    int enables = 0;
};

Task EveryFrame(long* steps) {
    for (;;) {
        ++*steps;
        co_await WaitFrame();
    }
}

// Reported as time per item: "per_update" and "per_resume" read in seconds (n = ns).
void PerItem(benchmark::State& state, const char* name) {
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    Runtime::Reset();
    std::vector<Spinner*> spinners;
    for (int i = 0; i < count; ++i)
        spinners.push_back(GameObject::Create("spinner")->AddComponent<Spinner>());
    Engine::Step(); // the start pass
    for (auto _ : state)
        Engine::Step();
    benchmark::DoNotOptimize(spinners.back()->turns);
    PerItem(state, "per_update");
    Runtime::Reset();
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameResumingTasks(benchmark::State& state) {
    Runtime::Reset();
    Component* host = GameObject::Create("host")->AddComponent<Idle>();
    long steps = 0;
    for (int i = 0; i < count; ++i)
        host->StartTask(EveryFrame(&steps));
    for (auto _ : state)
        Engine::Step();
    benchmark::DoNotOptimize(steps);
    PerItem(state, "per_resume");
    Runtime::Reset();
}
BENCHMARK(BM_FrameResumingTasks)->Repetitions(5)->ReportAggregatesOnly(true);

// Components without Update are never visited: the frame costs the same as an empty one.
void BM_FrameWithIdleComponents(benchmark::State& state) {
    Runtime::Reset();
    for (int i = 0; i < count; ++i)
        GameObject::Create("idle")->AddComponent<Idle>();
    Engine::Step();
    for (auto _ : state)
        Engine::Step();
    PerItem(state, "per_component");
    Runtime::Reset();
}
BENCHMARK(BM_FrameWithIdleComponents)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
