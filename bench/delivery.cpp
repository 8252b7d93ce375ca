// Content delivery figures: serving a cached file through the download cache (its size and
// SHA-256 checked), and a 5 MB download over loopback with the time the HTTP client takes out of
// each frame. Only successful work is timed: a failed download or a wrong body stops the
// benchmark with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <unistd.h>
#include <vector>

#include "app/GameRegistration.h"
#include "delivery/FileDigest.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/net/Http.h"
#include "support/TestServer.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh runtime on its own data folder for one benchmark.
struct Scope {
    fs::path dir = fs::temp_directory_path() / ("orbalo-bench-" + std::to_string(getpid()));
    Scope() {
        fs::create_directories(dir);
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dir);
    }
    ~Scope() {
        engine::Runtime::Reset();
        fs::remove_all(dir);
    }
};

// The cache's own work on a hit (table lookup, existence check) plus reading the file.
void BM_CachedFile(benchmark::State& state) {
    Scope scope;
    const std::string content(static_cast<size_t>(state.range(0)), 'c');
    // The table records the file as a download would: version, size and digest.
    const std::string digest = FileDigest::Sha256Hex(
        std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
    engine::Files::WriteAtomic(scope.dir / "files" / "cache_config",
                               R"({"listItem":[{"name":"9.bin","version":2,"size":)" +
                                   std::to_string(content.size()) + R"(,"sha256":")" + digest + R"("}]})");
    engine::Files::WriteAtomic(scope.dir / "files" / "9.bin", content);
    auto* files = engine::GameObject::Create("files")->AddComponent<Ruvo_FileUtils>();
    size_t delivered = 0;
    int failures = 0;
    for (auto _ : state) {
        delivered = 0;
        files->CheckDownLoadFile(
            "9.bin", "http://127.0.0.1:1/unused", 2,
            [&](const Ruvo_FileUtils::Bytes& bytes) { delivered = bytes.size(); }, [&] { ++failures; });
        if (delivered != content.size() || failures > 0) {
            state.SkipWithError("cached file not delivered");
            break;
        }
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CachedFile)->Arg(0)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The read alone, to take off the figure above.
void BM_ReadOnly(benchmark::State& state) {
    Scope scope;
    fs::path path = scope.dir / "9.bin";
    engine::Files::WriteAtomic(path, std::string(static_cast<size_t>(state.range(0)), 'c'));
    for (auto _ : state)
        benchmark::DoNotOptimize(Ruvo_FileUtils::LoadLocal(path.string()));
}
BENCHMARK(BM_ReadOnly)->Arg(0)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// 5 MB over loopback, the client advanced once per "frame" as the frame loop does: throughput
// of the whole transfer and the longest time one advance took.
void BM_Download5MB(benchmark::State& state) {
    Scope scope;
    TestServer server;
    const size_t size = 5 << 20;
    server.SetBody("song.mp3", std::string(size, 's'));
    std::vector<double> updateMs;
    for (auto _ : state) {
        auto start = Clock::now();
        auto request = engine::Http::Get(server.Url("/ok/song.mp3"));
        while (!request->done()) {
            auto before = Clock::now();
            engine::Http::Update();
            updateMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!request->error().empty() || request->bytes().size() != size) {
            state.SkipWithError(("download failed: " + request->error()).c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    // On a busy machine the longest advance also holds the times the thread was preempted, so
    // the share of advances past 2 ms is shown beside it.
    double over = static_cast<double>(
        std::count_if(updateMs.begin(), updateMs.end(), [](double ms) { return ms > 2; }));
    state.counters["update_max_ms"] = *std::max_element(updateMs.begin(), updateMs.end());
    state.counters["updates_over_2ms"] = benchmark::Counter(over, benchmark::Counter::kAvgIterations);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(updateMs.size()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Download5MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same download through the download cache and the frame loop, written to disk (atomically,
// flushed) and recorded; the longest frame is the one that writes the file.
void BM_DownloadThroughCache(benchmark::State& state) {
    Scope scope;
    TestServer server;
    const size_t size = 5 << 20;
    server.SetBody("song.mp3", std::string(size, 's'));
    static bool wired = [] {
        engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
        return true;
    }();
    (void)wired;
    auto* files = engine::GameObject::Create("files")->AddComponent<Ruvo_FileUtils>();
    int version = 0;
    double longestFrameMs = 0;
    for (auto _ : state) {
        bool done = false, failed = false;
        size_t delivered = 0;
        auto start = Clock::now();
        files->CheckDownLoadFile(
            "song.mp3", server.Url("/ok/song.mp3"), ++version,
            [&](const Ruvo_FileUtils::Bytes& bytes) {
                delivered = bytes.size();
                done = true;
            },
            [&] { done = failed = true; });
        while (!done) {
            auto before = Clock::now();
            engine::Engine::Step();
            longestFrameMs = std::max(
                longestFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (failed || delivered != size) {
            state.SkipWithError("download through the cache failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["longest_frame_ms"] = longestFrameMs;
}
BENCHMARK(BM_DownloadThroughCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The console report, remembering whether any benchmark stopped with an error so the run ends
// with a failing exit code instead of a table that looks fine.
class FailLoudlyReporter : public benchmark::ConsoleReporter {
public:
    FailLoudlyReporter() : ConsoleReporter(OO_None) {}
    bool failed = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            failed = failed || run.error_occurred;
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterGame();
    FailLoudlyReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed) std::fprintf(stderr, "bench_delivery: a benchmark failed (see its error above)\n");
    return reporter.failed ? 1 : 0;
}
