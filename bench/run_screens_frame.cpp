// One frame of game logic in play with the run's screens up: the play scene (ball, platforms,
// trails, the spectrum bars and the 3D score) as run_frame builds it, plus the main screens with
// the in-play screen (score, progress and stars, diamonds, endless banner) under the UI's pointer
// routing and the screen manager, the bot steering. No rendering. Prints the median and the
// 99th percentile; goal: median under 50 us.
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
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Ui.h"
#include "gameplay/BallControl.h"
#include "gameplay/ChartTimeline.h"
#include "screens/MainScreens.h"
#include "screens/run/RunScreens.h"

namespace {

std::vector<double> frameMicros;

void BM_PlayFrameWithRunScreens(benchmark::State& state) {
    engine::Runtime::Reset();
    engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / "orbalo-bench-run-screens");
    engine::Time::UseSimulatedClock(1.0 / 60.0);
    engine::Application::SetPlaying(true);
    const auto chart = engine::Files::ReadAll(engine::Paths::ResourceDir() / "content" / "neon_drift.bin");
    if (!chart) {
        state.SkipWithError("no built-in chart");
        return;
    }
    const std::vector<uint8_t> bytes(chart->begin(), chart->end());
    ChartTimeline::Load(bytes, 128, true, "[61,64],[118,121],[158,161]");
    engine::HeadlessInput touches;
    touches.SetScreen(540, 960, 96);
    engine::Input::SetSource(&touches);
    engine::Ui::Install();
    engine::Prefs::SetInt("EnterTutorial", 1);
    MainScreens screens = BuildMainScreens(engine::GameObject::Create("Main"));
    AddRunScreens(screens);
    screens.Finish();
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
    if (scene.state->Value() != GameState::Play ||
        !engine::GameObject::Find("UI_GamePlay")->activeInHierarchy()) {
        state.SkipWithError("the ball is not running under the in-play screen");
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
    if (scene.state->Value() != GameState::Play) state.SkipWithError("the run stopped during the benchmark");
    engine::Ui::Uninstall();
    engine::Input::SetSource(nullptr);
    engine::Application::SetPlaying(false);
    engine::Runtime::Reset();
}
BENCHMARK(BM_PlayFrameWithRunScreens)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    RegisterGame();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<double> sorted = frameMicros;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty())
        std::printf("run_screens_frame: median %.1f us, 99th percentile %.1f us over %zu frames (goal: "
                    "median under 50 us)\n",
                    sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.size());
    return 0;
}
