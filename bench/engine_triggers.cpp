// Cost of trigger detection: one ball moving over a field of thin trigger plates, one frame
// each (the ball moves, the trigger pass runs). Goals: 200 plates under 20 µs a frame, 10,000
// plates under 50 µs. Plates are measured both marked static (the track's pickups) and as
// moving colliders that happen to stand still (read every frame).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

class EnterCounter : public Component, public TriggerListener {
public:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
    long enters = 0;
    long exits = 0;
};

// state.range(0): plates, laid out on a square grid two metres apart; range(1): static or not.
void BM_TriggerFrame(benchmark::State& state) {
    Runtime::Reset();
    const int plates = static_cast<int>(state.range(0));
    const bool fixed = state.range(1) != 0;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(plates))));
    for (int i = 0; i < plates; ++i) {
        GameObject* plate = GameObject::Create("plate");
        plate->transform().position(glm::vec3(float(i % side) * 2, 0, float(i / side) * 2));
        auto* box = plate->AddComponent<BoxCollider>();
        box->size(glm::vec3(1, 0.1f, 1));
        box->isTrigger(true);
        box->isStatic(fixed);
    }
    GameObject* ball = GameObject::Create("ball");
    ball->AddComponent<SphereCollider>()->radius(0.25f);
    auto* counter = ball->AddComponent<EnterCounter>();
    // The ball circles over the middle of the field at 10 m/s, hopping through the plates.
    const glm::vec3 middle(float(side - 1), 0, float(side - 1));
    const float radius = 7;
    long frame = 0;
    auto place = [&] {
        float t = static_cast<float>(frame) / 60.0f;
        glm::vec3 at = middle + glm::vec3(std::cos(t * 10 / radius), 0, std::sin(t * 10 / radius)) * radius;
        at.y = 0.6f * std::sin(t * 12.0f);
        ball->transform().position(at);
        ++frame;
    };
    place();
    Engine::Step(); // colliders join the world as their objects start
    // Two seconds of play first: a ball that meets no plate would measure an empty pass.
    for (int i = 0; i < 120; ++i) {
        place();
        Physics::Step();
    }
    if (counter->enters == 0 || counter->exits == 0) {
        state.SkipWithError("the ball met no trigger");
        return;
    }
    const long before = counter->enters + counter->exits;
    for (auto _ : state) {
        place();
        Physics::Step();
    }
    state.counters["contacts_per_frame"] =
        benchmark::Counter(static_cast<double>(counter->enters + counter->exits - before) /
                           static_cast<double>(state.iterations()));
    Runtime::Reset();
}
BENCHMARK(BM_TriggerFrame)
    ->ArgNames({"plates", "static"})
    ->Args({200, 1})
    ->Args({200, 0})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
