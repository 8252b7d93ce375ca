// Frame time of the play scene on screen: a bot's run of the first built-in song drawn at
// 540x960 through the OpenGL renderer (on this machine, Mesa's software renderer in a virtual
// display when there is no screen), vsync off, the simulated clock at 60 frames a second. Prints
// the frame time (mean, median, 95th percentile) and how much of it is spent outside rendering
// (input, the game's updates, tasks, tweens) against the render phase (drawing and presenting).
// Whole-run figures, no assertions.
//
//   build/release/bench/bench_render_frame [frames] [width height] [--screens]
// With --screens the main screens and the run's screens (score, progress, stars) are drawn over it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <vector>

#include "app/GameRegistration.h"
#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
#include "assets/AssetRegistry.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Ui.h"
#include "screens/MainScreens.h"
#include "screens/run/RunScreens.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double mean = 0, median = 0, p95 = 0;
};

Figures Summarise(std::vector<double> v) {
    Figures f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    f.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    f.median = v[v.size() / 2];
    f.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
    const int width = argc > 3 ? std::atoi(argv[2]) : 540, height = argc > 3 ? std::atoi(argv[3]) : 960;
    const bool withScreens = std::string_view(argv[argc - 1]) == "--screens";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::VirtualDisplay display;
    if (!display.Ensure(1280, 1024)) {
        std::printf("render_frame: skipped, %s\n", display.error().c_str());
        return 0;
    }
    engine::Window window;
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    if (!window.Open(options)) {
        std::printf("render_frame: skipped, no OpenGL 3.3 window (%s)\n", window.error().c_str());
        return 0;
    }
    auto renderer = engine::GlRenderer::Create(window);
    if (!renderer) return 1;
    engine::GlRenderer* gl = renderer.get();
    engine::Renderer::Install(std::move(renderer));
    RegisterGame();
    AssetRegistry::Load();

    // The render phase is timed by two systems around the renderer's own.
    Clock::time_point renderStart{}, frameStart = Clock::now();
    std::vector<double> frameMs, renderMs;
    std::vector<int> calls;
    engine::Engine::AddSystem(
        engine::FramePhase::Render, [&] { renderStart = Clock::now(); }, -1000);
    engine::Engine::AddSystem(
        engine::FramePhase::Render, [&] { renderMs.push_back(Ms(Clock::now() - renderStart)); }, 1000);

    std::optional<std::string> chart =
        engine::Files::ReadAll(engine::Resources::PathOf("content/sunrise_hop.bin"));
    if (!chart) {
        std::printf("render_frame: the built-in chart is missing\n");
        return 1;
    }
    HeadlessRunOptions run;
    run.chart.assign(chart->begin(), chart->end());
    run.bpm = 120;
    run.silent = true;
    run.maxFrames = frames;
    bool dressed = false;
    run.onFrame = [&](const PlayScene& scene, int64_t) {
        if (!dressed) {
            PlaySceneLook::Apply(scene);
            if (withScreens) {
                engine::Ui::Install();
                MainScreens screens = BuildMainScreens(engine::GameObject::Create("Main"));
                AddRunScreens(screens);
                screens.Finish();
            }
            dressed = true;
        } else {
            frameMs.push_back(Ms(Clock::now() - frameStart));
            calls.push_back(gl->drawCalls());
        }
        frameStart = Clock::now();
    };
    engine::Log::Info("render_frame: playing " + std::to_string(frames) + " frames");
    HeadlessRun::Play(run);
    // The first frames upload meshes and glyphs: they are left out.
    const std::size_t warm = std::min<std::size_t>(30, frameMs.size());
    std::vector<double> steady(frameMs.begin() + static_cast<std::ptrdiff_t>(warm), frameMs.end());
    std::vector<double> drawing(renderMs.end() - static_cast<std::ptrdiff_t>(steady.size()), renderMs.end());
    const Figures frame = Summarise(steady), render = Summarise(drawing);
    const double outside = frame.mean - render.mean;
    const double drawCalls =
        calls.empty() ? 0
                      : std::accumulate(calls.begin(), calls.end(), 0.0) / static_cast<double>(calls.size());
    std::printf("render_frame: %dx%d, %zu frames measured (%s, shadows %s)\n", width, height, steady.size(),
                "software renderer", engine::RenderSettings::Current().shadows ? "on" : "off");
    std::printf(
        "  frame time   mean %.2f ms, median %.2f ms, 95th percentile %.2f ms (%.0f frames a second)\n",
        frame.mean, frame.median, frame.p95, frame.mean > 0 ? 1000.0 / frame.mean : 0.0);
    std::printf(
        "  rendering    mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, %.0f draw calls a frame\n",
        render.mean, render.median, render.p95, drawCalls);
    std::printf("  outside rendering %.2f ms a frame: %.1f %% of the frame time\n", outside,
                frame.mean > 0 ? 100.0 * outside / frame.mean : 0.0);
    engine::Renderer::Uninstall();
    window.Close();
    return 0;
}
