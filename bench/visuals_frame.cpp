// Cost of the play scene's decoration in one frame of game logic (no drawing): the spectrum
// kernel's transform of the newest output, 16 bars following their bands, the beat light, the
// 3D score taking a new number every frame and the background easing to its pair. The mixer
// renders a frame's share of a chord before each frame (outside the timing: that is the audio
// callback's work, not the frame's); the clock is simulated at 60 fps.
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/AssetsRegistration.h"
#include "assets/Color2CollectionAsset.h"
#include "assets/IntAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/Light.h"
#include "visuals/PlayVisuals.h"
#include "visuals/VisualsRegistration.h"

using namespace engine;

namespace {

void BM_DecorationFrame(benchmark::State& state) {
    RegisterAssets();
    RegisterVisuals();
    Runtime::Reset();
    AudioDevice::OpenManual(44100, 512);
    int generator = AudioDevice::AddGenerator([](const AudioBlock& block) {
        for (int f = 0; f < block.frames; ++f) {
            const double t = double(block.firstFrame + uint64_t(f)) / block.sampleRate;
            const float v = float(
                0.2 * (std::sin(2 * std::numbers::pi * 110 * t) + std::sin(2 * std::numbers::pi * 880 * t)));
            for (int c = 0; c < block.channels; ++c)
                block.samples[f * block.channels + c] = v;
        }
    });
    std::vector<float> out(size_t(4096) * size_t(AudioDevice::Channels()));
    AudioDevice::Render(out.data(), 4096);

    const PlayVisualsLook look = PlayVisualsLook::Load();
    GameObject* camera = GameObject::Create("Camera");
    GameObject* sun = GameObject::Create("Sun");
    BuildSpectrumBars(*camera, look);
    AddSpectrumLight(*sun->AddComponent<Light>(), look);
    IntAsset* score = AssetRegistry::Get<IntAsset>("run.score");
    BuildScoreText(*camera, look, score);
    BuildBackgroundColors(*camera, AssetRegistry::Get<IntAsset>("ball.note"),
                          AssetRegistry::Get<Color2CollectionAsset>("background.colors"),
                          AssetRegistry::Get<Color2Asset>("background.color2"));
    Engine::Step();
    int32_t points = 0;
    std::vector<float> frameOut(size_t(735) * size_t(AudioDevice::Channels()));
    for (auto _ : state) {
        state.PauseTiming();
        AudioDevice::Render(frameOut.data(), 735);
        state.ResumeTiming();
        score->Value(points += 7);
        Engine::Step();
    }
    AudioDevice::RemoveGenerator(generator);
    AudioDevice::Close();
    Runtime::Reset();
}
BENCHMARK(BM_DecorationFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
