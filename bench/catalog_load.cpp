// From choosing a song to the pre-play screen, for a song whose music and content are already
// in the download cache, with no ad wait (wait4Ads 0) and a fixed quality preset (no
// calibration): the frames it takes, the main thread's processor time inside those frames (the
// work; the timed figure) and the real time inside them (work plus waits for the disk, mostly
// the flush of the saved song choice; longest_ms is the slowest load). The loading screen waits
// a few frames by design (one frame per step, and while the music library opens the file on its
// own thread); those frames cost only their own work.
// Frames last at least a millisecond of real time (the sleep is not counted), as a frame on a
// display would, so that the music library's background open keeps pace with the simulated
// clock. A load that fails stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/Game.h"
#include "app/GameRegistration.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/XReader.h"
#include "content/CryptoHelper.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/net/Http.h"
#include "support/TestServer.h"

namespace {
namespace fs = std::filesystem;

std::string BuiltIn(const std::string& file) {
    return engine::Files::ReadAll(engine::Paths::ResourceDir() / "content" / file).value_or("");
}

// The built-in table's first song at version 2 (newer than the copy built into the game), from
// the local server: after one download it lives in the download cache.
std::string CatalogFrom(const TestServer& server) {
    const std::string table = Game::BuiltInCatalog();
    std::vector<std::string> lines;
    for (std::string_view line : XReader::Split(table, '\n'))
        lines.emplace_back(line);
    std::vector<std::string> header, row;
    for (std::string_view c : XReader::Split(lines[0], '\t'))
        header.emplace_back(c);
    for (std::string_view c : XReader::Split(lines[1], '\t'))
        row.emplace_back(c);
    for (size_t i = 0; i < header.size() && i < row.size(); ++i) {
        if (header[i] == "songUrl") row[i] = server.Url("/ok/song.mp3");
        if (header[i] == "binUrl") row[i] = server.Url("/ok/song.bin");
        if (header[i] == "songVersion" || header[i] == "binVersion") row[i] = "2";
    }
    std::string out = lines[0] + "\n";
    for (size_t i = 0; i < row.size(); ++i)
        out += (i ? "\t" : "") + row[i];
    return out + "\n";
}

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
        TestServer server;
        server.SetBody("song.mp3", BuiltIn("sunrise_hop.mp3"));
        server.SetBody("song.bin", BuiltIn("sunrise_hop.bin"));
        engine::SystemHandle http =
            engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
        Game world;
        world.PrepareSongLoading();
        world.ReadCatalog(CatalogFrom(server));
        auto* gameState = AssetRegistry::Get<GameStateAsset>("game.state");
        // The first load downloads the song's files; every timed load finds them in the cache.
        if (const SongLoadResult first = world.Load(0, 100000, 1.0); !first.ready) {
            state.SkipWithError(("the first load failed: state " + std::to_string(int(first.state)) +
                                 ", popup " + std::to_string(int(first.popup)) + ", frames " +
                                 std::to_string(first.frames))
                                    .c_str());
            return;
        }
        double frames = 0, workMs = 0, wallMs = 0, longest = 0;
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
            wallMs += loaded.wallMs;
            longest = std::max(longest, loaded.wallMs);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["frames"] = n > 0 ? frames / n : 0;
        state.counters["work_ms"] = n > 0 ? workMs / n : 0;
        state.counters["wall_ms"] = n > 0 ? wallMs / n : 0;
        state.counters["longest_ms"] = longest;
        state.counters["downloads"] = static_cast<double>(server.Requests().size());
        engine::Engine::RemoveSystem(http);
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
