// Loading a song's chart, step by step: decryption, parsing, note generation and the level
// timeline (endless mode off and on), and the whole load as the song loader runs it. The parser is
// also timed against libsmf on the same plain bytes. Figures are printed after the table.
//
// The chart: five minutes at 128 BPM, about 3,000 notes of all five difficulty bands in four
// note tracks beside a tempo track, with long notes, program changes and controllers.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <openssl/evp.h>
#include <random>
#include <smf.h>

#include "app/GameRegistration.h"
#include "assets/AssetRegistry.h"
#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"
#include "content/CryptoHelper.h"
#include "content/MidiFileWriter.h"
#include "engine/Log.h"
#include "gameplay/ListNoteDataAsset.h"

namespace {

struct Chart {
    std::vector<uint8_t> plain, content;
    std::vector<NoteData> notes; // the Advanced notes the timeline is built from
    size_t noteCount = 0;
};

const Chart& TheChart() {
    static const Chart chart = [] {
        Chart c;
        MidiFileWriter midi(480);
        midi.AddTrack().TrackName(0, "tempo").Tempo(0, 468750).TimeSignature(0, 4, 2);
        std::mt19937 rng(2024);
        const uint64_t songTicks = 640ull * 480; // 640 beats at 128 BPM: five minutes
        // Bands per track: the hard chart on an eighth-note grid, the others sparser.
        const struct {
            uint8_t low, high;
            int step;
        } bands[] = {{96, 102, 240}, {72, 76, 240}, {84, 88, 480}, {60, 64, 480}};
        for (const auto& band : bands) {
            MidiFileWriter::Track& track = midi.AddTrack();
            track.ProgramChange(0, uint8_t(band.low % 32)).Controller(0, 7, 100);
            for (uint64_t tick = 480; tick + 960 < songTicks; tick += uint64_t(band.step)) {
                if (rng() % 8 == 0) continue; // a rest now and then
                const bool isLong = rng() % 10 == 0;
                const uint8_t note = uint8_t(band.low + rng() % (band.high - band.low + 1));
                track.Note(tick, note, isLong ? 480 : 60, uint8_t(80 + rng() % 40));
                ++c.noteCount;
            }
        }
        c.plain = midi.Bytes();
        c.content = CryptoHelper::EnCryptContentFile(c.plain);
        ContentNoteGenerator().GenerateNotes(
            c.plain, Difficulty::Advanced, nullptr, [&](std::vector<NoteData> n) { c.notes = std::move(n); },
            nullptr);
        return c;
    }();
    return chart;
}

ListNoteDataAsset& Timeline(bool endless) {
    AssetRegistry::Get<BoolAsset>("level.endless.enabled")->Value(endless);
    return *AssetRegistry::Get<ListNoteDataAsset>("level.notes");
}

void BM_KeyDerivation(benchmark::State& state) {
    // What every load would pay without the derived-key cache (the first load of a run pays it
    // once unless CryptoHelper::PrepareContentKey ran at start-up).
    const auto password = CryptoHelper::PasswordBytes("twenty-two characters!");
    const uint8_t salt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[48];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(password.data()), 32, salt, 8, 1000, 48, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

void BM_Decrypt(benchmark::State& state) {
    const Chart& chart = TheChart();
    for (auto _ : state)
        benchmark::DoNotOptimize(CryptoHelper::DeCryptContentFile(chart.content));
    state.SetBytesProcessed(int64_t(state.iterations() * chart.content.size()));
}
BENCHMARK(BM_Decrypt)->Unit(benchmark::kMicrosecond);

void BM_Parse(benchmark::State& state) {
    const Chart& chart = TheChart();
    for (auto _ : state) {
        BinaryContentFile file(chart.plain);
        benchmark::DoNotOptimize(file.tracks.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * chart.plain.size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);

void BM_ParseLibsmf(benchmark::State& state) {
    const Chart& chart = TheChart();
    for (auto _ : state) {
        smf_t* smf = smf_load_from_memory(chart.plain.data(), int(chart.plain.size()));
        benchmark::DoNotOptimize(smf);
        smf_delete(smf);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * chart.plain.size()));
}
BENCHMARK(BM_ParseLibsmf)->Unit(benchmark::kMicrosecond);

void BM_Generate(benchmark::State& state) {
    // Parse, merge and the notes of one band.
    const Chart& chart = TheChart();
    size_t count = 0;
    for (auto _ : state)
        ContentNoteGenerator().GenerateNotes(
            chart.plain, Difficulty::Advanced, nullptr, [&](std::vector<NoteData> n) { count = n.size(); },
            nullptr);
    state.counters["notes"] = double(count);
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMicrosecond);

void BM_Timeline(benchmark::State& state) {
    const Chart& chart = TheChart();
    ListNoteDataAsset& timeline = Timeline(state.range(0) != 0);
    for (auto _ : state) {
        ListNoteData2 value;
        value.list = timeline.Preprocess(chart.notes, 128);
        timeline.Value(std::move(value));
    }
    state.counters["platforms"] = double(timeline.Count());
}
BENCHMARK(BM_Timeline)->ArgName("endless")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WholeLoad(benchmark::State& state) {
    // What the song loader runs: decrypt, parse, generate, build the timeline.
    const Chart& chart = TheChart();
    ListNoteDataAsset& timeline = Timeline(state.range(0) != 0);
    for (auto _ : state)
        timeline.RefreshData(chart.content, 128);
    state.counters["platforms"] = double(timeline.Count());
}
BENCHMARK(BM_WholeLoad)->ArgName("endless")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> microseconds, bytesPerSecond;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.benchmark_name();
            microseconds[name] = run.GetAdjustedRealTime(); // in the benchmark's unit: microseconds
            if (auto it = run.counters.find("bytes_per_second"); it != run.counters.end())
                bytesPerSecond[name] = it->second;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    RegisterGame();
    const Chart& chart = TheChart();
    std::printf("chart: %zu plain bytes, %zu content bytes, %zu notes in all bands, %zu Advanced notes\n",
                chart.plain.size(), chart.content.size(), chart.noteCount, chart.notes.size());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto us = [&](const char* name) {
        auto it = reporter.microseconds.find(name);
        return it == reporter.microseconds.end() ? 0.0 : it->second;
    };
    std::printf("\n== summary\n");
    if (us("BM_Parse") > 0) {
        std::printf("parse: %.1f MB/s (goal 200 MB/s)\n", reporter.bytesPerSecond["BM_Parse"] / 1e6);
        if (us("BM_ParseLibsmf") > 0)
            std::printf("parse vs libsmf: %.1f times faster (goal 2)\n",
                        us("BM_ParseLibsmf") / us("BM_Parse"));
    }
    for (const char* name : {"BM_WholeLoad/endless:0", "BM_WholeLoad/endless:1"})
        if (us(name) > 0) std::printf("%s: %.3f ms (goal 1 ms)\n", name, us(name) / 1000);
    benchmark::Shutdown();
    return 0;
}
