// One frame of the play scene while the ball runs: every component of the scene (ball, platform
// ring, platforms and their swings, the pools of trail meshes, music notes and their bursts, the
// diamond, the triggers the ball touches, steering, score, camera, the bot), no rendering and no
// sound device. Prints the median and the 99th percentile; goal: median under 50 us.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/GameRegistration.h"
#include "app/PlayScene.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "content/CryptoHelper.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "gameplay/BallControl.h"
#include "gameplay/ChartTimeline.h"

namespace {

std::vector<double> frameMicros;

// The built-in song in endless mode, so the ball never runs out of platforms however many frames
// the benchmark asks for.
void BM_PlaySceneFrame(benchmark::State& state) {
    engine::Runtime::Reset();
    engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / "orbalo-bench-run-frame");
    engine::Time::UseSimulatedClock(1.0 / 60.0);
    const auto chart = engine::Files::ReadAll(engine::Paths::ResourceDir() / "content" / "neon_drift.bin");
    if (!chart) {
        state.SkipWithError("no built-in chart");
        return;
    }
    const std::vector<uint8_t> bytes(chart->begin(), chart->end());
    ChartTimeline::Load(bytes, 128, true, "[61,64],[118,121],[158,161]");
    engine::HeadlessInput touches;
    touches.SetScreen(1080, 1920, 400);
    engine::Input::SetSource(&touches);
    PlayScene scene = PlayScene::Build(nullptr);
    scene.AddBot(touches);
    AssetRegistry::Get<BoolAsset>("run.autoplay")->Value(true); // a long run: no falls
    engine::Engine::Step();
    scene.state->Value(GameState::LoadSong);
    scene.state->Value(GameState::Tutorial);
    engine::Engine::RunFrames(10);
    scene.state->Value(GameState::Start);
    engine::Engine::RunUntil([&] { return scene.state->Value() == GameState::Play; }, 600);
    engine::Engine::RunFrames(120);
    if (scene.state->Value() != GameState::Play) {
        state.SkipWithError("the ball is not running");
        return;
    }
    frameMicros.clear();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Engine::Step();
        frameMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["platform"] = double(ValueOf(scene.ball->currentNote));
    // What the run collected through the scene's parts while it was timed and before.
    state.counters["musicNotes"] = double(ValueOf(AssetRegistry::Get<IntAsset>("run.music.notes")));
    state.counters["diamonds"] = double(ValueOf(scene.ball->lastSongDiamondPlayed));
    if (scene.state->Value() != GameState::Play) state.SkipWithError("the run stopped during the benchmark");
    engine::Input::SetSource(nullptr);
    engine::Runtime::Reset();
}
BENCHMARK(BM_PlaySceneFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    RegisterGame();
    CryptoHelper::PrepareContentKey();
    benchmark::RunSpecifiedBenchmarks();
    if (!frameMicros.empty()) {
        std::sort(frameMicros.begin(), frameMicros.end());
        const auto at = [](double q) { return frameMicros[size_t(q * double(frameMicros.size() - 1))]; };
        std::printf(
            "\nplay-scene frame over %zu frames: median %.2f us, 99th percentile %.2f us, max %.2f us "
            "(goal: median under 50 us)\n",
            frameMicros.size(), at(0.5), at(0.99), frameMicros.back());
    }
    benchmark::Shutdown();
    return 0;
}
