// Cost of finding what a finger touches on a screen of 2,000 scene objects (1,000 panels, each
// holding one tile; goal: under 20 µs per touch frame):
//   TouchFrame            what pointer routing does each frame a finger is down: the kept
//                         layout is checked and hit-tested (nothing changed since the last frame)
//   TouchFrameAfterMove   the same when one tile moved since: the kept walk laid out again,
//                         the moved tile placed afresh
//   HitTestOverDrawList   the hit test alone over a built list
// The finger is on the rectangle drawn first, so every one above it is looked at.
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

constexpr int tiles = 1000;

GameObject* BuildScreen(HeadlessInput& input) {
    Runtime::Reset();
    Input::SetSource(&input);
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    GameObject* first = nullptr;
    // A grid of 25 x 40 tiles over the 1080 x 1920 screen, each in its own panel.
    for (int i = 0; i < tiles; ++i) {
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

void TearDown() {
    Input::SetSource(nullptr);
    Runtime::Reset();
}

void TouchFrames(benchmark::State& state, bool moveOneTile) {
    HeadlessInput input;
    GameObject* first = BuildScreen(input);
    RectTransform* last =
        first->parent()->parent()->children().back()->children().front()->GetComponent<RectTransform>();
    GameObject* hit = nullptr;
    float wobble = 0;
    for (auto _ : state) {
        if (moveOneTile) last->anchoredPosition({1000.0f + (wobble = 1 - wobble), 1860.0f});
        hit = Ui::Raycast({20, 20});
        benchmark::DoNotOptimize(hit);
    }
    if (hit != first) state.SkipWithError("the finger missed its tile");
    TearDown();
}

void BM_TouchFrame(benchmark::State& state) {
    TouchFrames(state, false);
}
BENCHMARK(BM_TouchFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TouchFrameAfterMove(benchmark::State& state) {
    TouchFrames(state, true);
}
BENCHMARK(BM_TouchFrameAfterMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HitTestOverDrawList(benchmark::State& state) {
    HeadlessInput input;
    GameObject* first = BuildScreen(input);
    const auto& items = Ui::BuildDrawList();
    const UiDrawItem* hit = nullptr;
    for (auto _ : state) {
        hit = Ui::HitTest(items, {20, 20});
        benchmark::DoNotOptimize(hit);
    }
    if (items.size() != tiles || !hit || hit->object != first)
        state.SkipWithError("the finger missed its tile");
    TearDown();
}
BENCHMARK(BM_HitTestOverDrawList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
