// Cost of the tween pass: one frame advancing 10,000 running tweens (goal: under 1 ms), each
// moving its own object, as a screen full of animated cards and platforms would.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr int count = 10000;

void BM_TweenFrame(benchmark::State& state) {
    Runtime::Reset();
    Time::UseSimulatedClock(1.0 / 60);
    std::vector<Transform*> moved;
    for (int i = 0; i < count; ++i) {
        Transform& t = GameObject::Create("card")->transform();
        // Long enough never to finish during the run; loops back and forth like a hover.
        Tweens::MoveLocal(t, glm::vec3(1, 2, 3), 1000.0f).SetLoops(-1, LoopType::Yoyo);
        moved.push_back(&t);
    }
    Engine::Step(); // every tween has started
    const glm::vec3 before = moved.back()->localPosition();
    for (auto _ : state)
        Tweens::Advance();
    // A pass that moved nothing did no work.
    if (Tweens::ActiveCount() != count || moved.back()->localPosition() == before)
        state.SkipWithError("the tweens did not run");
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Runtime::Reset();
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
