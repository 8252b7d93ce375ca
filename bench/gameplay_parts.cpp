// Cost of the gameplay parts that run every frame of a run: taking objects from a pool and giving
// them back (trail meshes, music notes), and the ring recycler placing its objects as the
// position moves over a long list (platforms, song cards).
//
// Goals: a take-and-return pair under 50 ns ("per_pair"); one recycler frame of 30 objects under
// 10 µs ("per_frame"), both in Release.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "catalog/RecycleView.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Templates.h"
#include "gameplay/PrefabPool.h"

namespace {

constexpr int pairsPerIteration = 1000000;

class Note : public engine::Component {};

// A tile that moves to its row, as platforms and cards do on Reset.
class Row : public engine::Component, public IRecycleItem {
public:
    void Reset(int index) override { transform().localPosition(glm::vec3(0.0f, 0.0f, 2.5f * float(index))); }
};

// The machine is shared: besides mean and median, the fastest repetition shows the cost without
// other programs' interference.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void PerItem(benchmark::State& state, const char* name, double itemsPerIteration) {
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * itemsPerIteration,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The pool manager with one warm pool of music notes.
PrefabPool* WarmPool(int prewarm) {
    engine::Runtime::Reset();
    engine::Templates::Register("BenchNote", [](engine::GameObject& root) { root.AddComponent<Note>(); });
    engine::GameObject* holder = engine::GameObject::Create("PrefabPool");
    holder->SetActive(false);
    APool pool;
    pool.id = "MusicNote";
    pool.prefab = "BenchNote";
    pool.prewarm = prewarm;
    auto* manager = holder->AddComponent<PrefabPool>(std::vector<APool>{pool});
    holder->SetActive(true);
    engine::Engine::RunFrames(prewarm / 5 + 2);
    return manager;
}

// 1,000,000 take-and-return pairs per iteration through the owner-recording manager, with a few
// objects out at once as during a long note.
void BM_PoolTakeAndReturn(benchmark::State& state) {
    PrefabPool* manager = WarmPool(20);
    int owner = 0;
    engine::GameObject* out[4] = {};
    for (auto _ : state) {
        for (int i = 0; i < pairsPerIteration; i += 4) {
            for (auto& go : out)
                go = PrefabPool::Get("MusicNote", &owner);
            for (auto* go : out)
                PrefabPool::Return(go, &owner);
        }
        if (out[0] == nullptr || manager->handedOutCount() != 0) {
            state.SkipWithError("the pool did not hand out and take back every object");
            break;
        }
    }
    PerItem(state, "per_pair", pairsPerIteration);
    engine::Runtime::Reset();
}
BENCHMARK(BM_PoolTakeAndReturn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

// The same pairs on one named pool without the manager's record.
void BM_PoolTakeAndReturnUnrecorded(benchmark::State& state) {
    PrefabPool* manager = WarmPool(20);
    APool* pool = manager->FindPool("MusicNote");
    for (auto _ : state) {
        for (int i = 0; i < pairsPerIteration; ++i) {
            engine::GameObject* go = pool->Get();
            pool->Return(go);
        }
    }
    if (pool->totalCreated != 20) state.SkipWithError("the pool built objects in the hot path");
    PerItem(state, "per_pair", pairsPerIteration);
    engine::Runtime::Reset();
}
BENCHMARK(BM_PoolTakeAndReturnUnrecorded)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

// For reading the figures above: the engine's own cost of showing and hiding one pooled object,
// which every take-and-return pair of a pool with autoActivate includes.
void BM_ShowAndHideOnly(benchmark::State& state) {
    PrefabPool* manager = WarmPool(20);
    engine::GameObject* go = manager->FindPool("MusicNote")->pool.back().get();
    for (auto _ : state) {
        for (int i = 0; i < pairsPerIteration; ++i) {
            go->SetActive(true);
            go->SetActive(false);
        }
    }
    PerItem(state, "per_pair", pairsPerIteration);
    engine::Runtime::Reset();
}
BENCHMARK(BM_ShowAndHideOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

// A recycler of 30 rows over a list of 10,000: each frame the position moves on by `step` rows
// (a quarter row: a slow scroll; 45 rows: a fling that redraws every object) and wraps at the end.
void RecyclerFrames(benchmark::State& state, float step) {
    engine::Runtime::Reset();
    constexpr int rows = 10000, ring = 30;
    auto* view = engine::GameObject::Create("View")->AddComponent<RecycleView>();
    view->InitPool(ring);
    for (RItem& item : view->pool)
        item.go = &engine::GameObject::Create("Row", &view->gameObject())->AddComponent<Row>()->gameObject();
    view->Refresh(true);
    float position = 0;
    long frames = 0;
    for (auto _ : state) {
        position += step;
        if (position > rows - ring) position = 0;
        view->itemPosition(position);
        ++frames;
    }
    const int first = static_cast<int>(position);
    if (view->pool[static_cast<size_t>(first % ring)].Index() != first)
        state.SkipWithError("the ring does not show the first visible row");
    PerItem(state, "per_frame", 1);
    benchmark::DoNotOptimize(frames);
    engine::Runtime::Reset();
}

void BM_RecyclerScrollFrame(benchmark::State& state) {
    RecyclerFrames(state, 0.25f);
}
BENCHMARK(BM_RecyclerScrollFrame)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

void BM_RecyclerFlingFrame(benchmark::State& state) {
    RecyclerFrames(state, 45.0f);
}
BENCHMARK(BM_RecyclerFlingFrame)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();
