// Music library speed: decoding plus time-stretching as a multiple of real time on one core, and
// beat detection on a three-minute MP3 beside Debian's `aubio tempo` command on the same file.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "audio/native/TimeStretcher.h"
#include "audio/native/nativecpp.h"
#include "engine/Log.h"
#include "engine/audio/AudioDecoder.h"
#include "support/GeneratedMusic.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSongSeconds = 180;

// A three-minute song: drums at 120 beats per minute over a chord, made once per run.
const fs::path& Song() {
    // The static initialiser runs on the first call and later calls return the same path, so both
    // benchmarks read one file. The process id in the folder name keeps simultaneous runs apart.
    static const fs::path path = [] {
        fs::path dir = fs::temp_directory_path() / ("orbalo-bench-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::vector<float> mono = music::DrumPattern(120, kSongSeconds);
        for (double hz : {220.0, 277.2, 329.6}) {
            std::vector<float> tone = music::Tone(hz, kSongSeconds, 0.08f);
            for (size_t i = 0; i < mono.size(); ++i)
                mono[i] = std::clamp(mono[i] + tone[i], -1.f, 1.f);
        }
        fs::path file = dir / "song.mp3";
        music::WriteMp3(file, mono);
        std::atexit([] { fs::remove_all(Song().parent_path()); });
        return file;
    }();
    return path;
}

// Each iteration builds a new decoder and stretcher, so opening the file and setting both up count
// in the time.
void DecodeAndStretch(benchmark::State& state) {
    const float speed = 1.5f;
    std::vector<float> in(4096 * 2), out(4096 * 2);
    double audioSeconds = 0;
    for (auto _ : state) {
        engine::AudioDecoder decoder;
        if (!decoder.Open(Song())) {
            state.SkipWithError("cannot open the song");
            return;
        }
        TimeStretcher stretcher;
        stretcher.Configure(decoder.SampleRate(), 44100, speed, true);
        int64_t produced = 0, got = 0;
        // Room for 4096 frames of interleaved samples at the file's channel count, the most one
        // Read asks for.
        std::vector<float> block(4096 * static_cast<size_t>(decoder.Channels()));
        while ((got = decoder.Read(block.data(), 4096)) > 0) {
            // The stretcher is fed stereo pairs. Mono frame 5 copies block[5] to in[10] and
            // in[11]; stereo frame 5 copies block[10] and block[11]. Channels past the second are
            // dropped.
            for (int64_t f = 0; f < got; ++f) {
                in[2 * f] = block[f * decoder.Channels()];
                in[2 * f + 1] = block[f * decoder.Channels() + (decoder.Channels() > 1 ? 1 : 0)];
            }
            stretcher.Put(in.data(), static_cast<int>(got));
            while (int n = stretcher.Receive(out.data(), 4096))
                produced += n;
        }
        // Flush ends the input, so the output is drained once more to count the tail.
        stretcher.Flush();
        while (int n = stretcher.Receive(out.data(), 4096))
            produced += n;
        benchmark::DoNotOptimize(produced);
        // Counts song length, not the shorter stretched output: 180 s handled in 2 s of processor
        // time reads as 90.
        audioSeconds += kSongSeconds;
    }
    // Song seconds handled per second of one core: the multiple of real time.
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeAndStretch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each iteration runs both detectors on the same file and times them separately, since the
// benchmark's own time covers the two together.
void DetectBeatBesideAubioTempo(benchmark::State& state) {
    const std::string command = "aubio tempo -i '" + Song().string() + "' > /dev/null 2>&1";
    double ours = 0, theirs = 0;
    int bpm = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::string answer = DetectBeat(Song().c_str());
        ours += Seconds(std::chrono::steady_clock::now() - start);
        // The starred fields are skipped and not counted, so 1 means the tempo was read:
        // "beat|1|2|3|120" gives 120.
        if (std::sscanf(answer.c_str(), "beat|%*d|%*d|%*d|%d", &bpm) != 1) {
            state.SkipWithError(("beat detection failed: " + answer).c_str());
            return;
        }
        start = std::chrono::steady_clock::now();
        // This time includes starting a shell and the process.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("`aubio tempo` failed (package aubio-tools)");
            return;
        }
        theirs += Seconds(std::chrono::steady_clock::now() - start);
    }
    // Times are means per iteration. A ratio below 1 means DetectBeat was faster: 1.5 s against 3
    // s gives 0.5.
    const double n = static_cast<double>(state.iterations());
    state.counters["detect_s"] = ours / n;
    state.counters["aubio_tempo_s"] = theirs / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["bpm"] = bpm;
}
// Wall time is used because the command works in a child process, outside this process's processor
// time.
BENCHMARK(DetectBeatBesideAubioTempo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    // Makes the song before any timing starts.
    Song();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
