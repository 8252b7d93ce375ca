// Cost of finding what a finger touches among 1,000 rectangles (goal: under 20 µs): a fresh walk
// of the canvas and the hit test (what pointer routing does), and the hit test alone over a
// built draw list. The finger is on the rectangle drawn first, so every one above it is looked at.
#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

constexpr int count = 1000;

GameObject* BuildScreen(HeadlessInput& input) {
    Runtime::Reset();
    Input::SetSource(&input);
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    GameObject* first = nullptr;
    // A grid of 25 x 40 tiles over the 1080 x 1920 screen, each in its own panel.
    for (int i = 0; i < count; ++i) {
        GameObject* panel = GameObject::Create("panel", root);
        panel->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {1080, 1920});
        auto* rt = GameObject::Create("tile", panel)->AddComponent<RectTransform>();
        rt->Place({0, 0}, {20.0f + float(i % 25) * 43, 20.0f + float(i / 25) * 47}, {40, 40});
        rt->pivot({0.5f, 0.5f});
        rt->gameObject().AddComponent<Image>();
        if (!first) first = &rt->gameObject();
    }
    return first;
}

void BM_PointerRaycast(benchmark::State& state) {
    HeadlessInput input;
    GameObject* first = BuildScreen(input);
    GameObject* hit = nullptr;
    for (auto _ : state) {
        hit = Ui::Raycast({20, 20});
        benchmark::DoNotOptimize(hit);
    }
    if (hit != first) state.SkipWithError("the finger missed its tile");
    Input::SetSource(nullptr);
    Runtime::Reset();
}
BENCHMARK(BM_PointerRaycast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PointerHitTestOverDrawList(benchmark::State& state) {
    HeadlessInput input;
    GameObject* first = BuildScreen(input);
    const auto& items = Ui::BuildDrawList();
    const UiDrawItem* hit = nullptr;
    for (auto _ : state) {
        hit = Ui::HitTest(items, {20, 20});
        benchmark::DoNotOptimize(hit);
    }
    if (items.size() != count || !hit || hit->object != first)
        state.SkipWithError("the finger missed its tile");
    Input::SetSource(nullptr);
    Runtime::Reset();
}
BENCHMARK(BM_PointerHitTestOverDrawList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
