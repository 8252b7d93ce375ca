// From choosing a song to the pre-play screen, for a song whose music and content are already
// in the download cache, with no ad wait (wait4Ads 0) and a fixed quality preset (no
// calibration): the frames it takes and the real time spent inside those frames. The loading
// screen waits a few frames by design (one frame per step); the time is the work done in them.
// Frames last at least a millisecond of real time (the sleep is not counted), as a frame on a
// display would, so that the music library's background open keeps pace with the simulated
// clock. A load that fails stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/CatalogRun.h"
#include "app/GameRegistration.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "content/CryptoHelper.h"
#include "engine/Application.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace {
namespace fs = std::filesystem;

void BM_LoadSongToTutorial(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("orbalo-bench-load-" + std::to_string(getpid()));
    fs::create_directories(dir);
    engine::Runtime::Reset();
    engine::Paths::SetDataDir(dir);
    engine::Application::SetPlaying(true);
    engine::Time::UseSimulatedClock(1.0 / 60.0);
    engine::Prefs::SetInt("ruvo.quality.level", 2); // a fixed preset: no calibration
    AssetRegistry::Get<FloatAsset>("loading.wait.ads")->Value(0);
    {
        CatalogWorld world;
        world.ReadCatalog(CatalogWorld::BuiltInCatalog());
        auto* gameState = AssetRegistry::Get<GameStateAsset>("game.state");
        // The first load puts the song's files in place; every timed load finds them there.
        if (const SongLoadResult first = world.Load(0, 100000, 1.0); !first.ready) {
            state.SkipWithError(("the first load failed: state " + std::to_string(int(first.state)) +
                                 ", popup " + std::to_string(int(first.popup)) + ", frames " +
                                 std::to_string(first.frames))
                                    .c_str());
            return;
        }
        double frames = 0, workMs = 0, longest = 0;
        for (auto _ : state) {
            gameState->Value(GameState::Menu);
            const SongLoadResult loaded = world.Load(0, 100000, 1.0);
            if (!loaded.ready) {
                state.SkipWithError("a cached load did not reach the pre-play screen");
                break;
            }
            state.SetIterationTime(loaded.workMs / 1000.0);
            frames += loaded.frames;
            workMs += loaded.workMs;
            longest = std::max(longest, loaded.workMs);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["frames"] = n > 0 ? frames / n : 0;
        state.counters["work_ms"] = n > 0 ? workMs / n : 0;
        state.counters["longest_ms"] = longest;
    }
    engine::Runtime::Reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadSongToTutorial)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterGame();
    AssetRegistry::Load();
    CryptoHelper::PrepareContentKey(); // the slow key derivation is paid at start, not per load
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
