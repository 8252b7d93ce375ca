// How closely the ball's timeline clock follows the music: whole headless runs of a built-in song
// on the native music back end (rendered by hand in step with the simulated clock), at steady
// frame rates, with a jittering frame time, and around a pause, a revive, a restart with its seek
// and a speed-up to 2.5x. Prints the clock error per case (mean, 95th percentile, maximum in ms)
// against the goals (95th percentile under 5 ms, maximum under 22.5 ms), and each run's wall
// time against the CPU time the process spent on it (all threads).
//
//   bench_run_sync [song asset id, default sunrise_hop] [--midi] [--dump CASE] [--only CASE]
//                  [--device]
//   (--midi: the chart's notes through the MIDI player instead; --dump: one line per frame;
//   --only: that case alone; --device: on SDL's disk driver in real time, frames paced to the
//   wall clock, so the position comes from a device's callbacks moved on between them)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/GameRegistration.h"
#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "audio/SP.h"
#include "audio/native/nativecpp.h"
#include "content/CryptoHelper.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioDevice.h"
#include "gameplay/BallControl.h"
#include "gameplay/ListNoteDataAsset.h"

namespace {

struct Case {
    const char* name;
    std::function<void(HeadlessRunOptions&)> setUp;
};

double Steady(double fps) {
    return 1.0 / fps;
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    std::string song = "sunrise_hop";
    std::string dump, only;
    bool midi = false, device = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dump = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--midi") == 0)
            midi = true;
        else if (std::strcmp(argv[i], "--device") == 0)
            device = true;
        else
            song = argv[i];
    }
    const std::string folder = (engine::Paths::ResourceDir() / "content").string() + "/";
    const auto chart = engine::Files::ReadAll(folder + song + ".bin");
    if (!chart) {
        std::fprintf(stderr, "no chart %s.bin in %s\n", song.c_str(), folder.c_str());
        return 1;
    }
    const std::string music = folder + song + ".mp3";
    RegisterGame();
    CryptoHelper::PrepareContentKey();

    const int bpm = [&] {
        // The catalogue's tempo of the built-in song.
        const auto table = engine::Files::ReadAll(engine::Paths::ResourceDir() / "tables" / "songlist.tsv");
        if (!table) return 120;
        const size_t at = table->find("\t" + song + "\t");
        return at == std::string::npos ? 120 : std::atoi(table->c_str() + at + song.size() + 2);
    }();

    const std::vector<Case> cases = {
        {"30 fps", [](HeadlessRunOptions& o) { o.frameTime = [](int64_t) { return Steady(30); }; }},
        {"60 fps", [](HeadlessRunOptions& o) { o.frameTime = [](int64_t) { return Steady(60); }; }},
        {"120 fps", [](HeadlessRunOptions& o) { o.frameTime = [](int64_t) { return Steady(120); }; }},
        {"144 fps", [](HeadlessRunOptions& o) { o.frameTime = [](int64_t) { return Steady(144); }; }},
        {"240 fps",
         [](HeadlessRunOptions& o) {
             o.frameTime = [](int64_t) { return Steady(240); };
             o.maxFrames = 200000; // past the run's own limit, sized for slower frame rates
         }},
        // The catalogue's own speed-up table (1.3x at platform 30), as a plain song run has it.
        {"the song's speed-ups", [](HeadlessRunOptions& o) { o.speedUps.reset(); }},
        {"jitter 10-25 ms",
         [](HeadlessRunOptions& o) {
             auto rng = std::make_shared<std::mt19937>(7);
             o.frameTime = [rng](int64_t) {
                 return std::uniform_real_distribution<double>(0.010, 0.025)(*rng);
             };
         }},
        {"pause at 40", [](HeadlessRunOptions& o) { o.pauseAtPlatform = 40; }},
        {"revive at 40",
         [](HeadlessRunOptions& o) {
             o.missAtPlatform = 40;
             o.maxRevives = 1;
         }},
        {"replay (seek from end to 0)", [](HeadlessRunOptions& o) { o.replay = true; }},
        // Auto-play: at 2.5x the jumps come faster than the bot's reaction time.
        {"speed 2.5x from 40",
         [](HeadlessRunOptions& o) {
             o.speedUps = std::vector<IncreaseSpeedData>{{40, 1.5f}};
             o.autoplay = true;
             o.bot = false;
         }},
    };

    std::printf("song %s (%d BPM), %s, %s\n", song.c_str(), bpm,
                midi ? "the chart through the MIDI player" : "native music back end",
                device ? "SDL's disk driver in real time" : "simulated clock");
    const auto diskFile = std::filesystem::temp_directory_path() /
                          ("orbalo-bench-run-sync-" + std::to_string(getpid()) + ".raw");
    if (device) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    }
    std::printf("%-28s %8s %9s %9s %9s | %-30s | %-15s | %s\n", "case", "samples", "mean ms", "p95 ms",
                "max ms", "3 s after the event: p95/max", "wall / CPU s", "run");
    for (const Case& c : cases) {
        if ((!dump.empty() && dump != c.name) || (!only.empty() && only != c.name)) continue;
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / "orbalo-bench-run-sync");
        HeadlessRunOptions options;
        options.chart.assign(chart->begin(), chart->end());
        options.bpm = bpm;
        if (!midi) options.music = music;
        options.speedUps = std::vector<IncreaseSpeedData>{};
        c.setUp(options);
        if (device) {
            engine::AudioDevice::Open(44100, 512);
            // Each frame starts when its moment comes on the wall clock.
            auto step = options.frameTime ? options.frameTime : [](int64_t) { return Steady(60); };
            auto due = std::make_shared<double>(0);
            const auto start = std::chrono::steady_clock::now();
            options.frameTime = [step, due, start](int64_t frame) {
                const double dt = step(frame);
                *due += dt;
                std::this_thread::sleep_until(start + std::chrono::duration<double>(*due));
                return dt;
            };
        }
        if (!dump.empty())
            options.onFrame = [](const PlayScene& scene, int64_t frame) {
                BallControl* ball = scene.ball;
                std::printf("%lld state %d note %d clock %.4f heard %.4f lAudio %.4f p %.4f r %.4f sync %d\n",
                            (long long)frame, int(scene.state->Value()), ValueOf(ball->currentNote),
                            ValueOf(ball->currentTime), ::GetPlayingPosition() + ValueOf(ball->musicDelay),
                            ball->clock().lAudioTime, ball->clock().pTime, ball->clock().rTime,
                            ball->syncCounter);
            };
        const auto wallStart = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const RunReport r = HeadlessRun::Play(options);
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        char times[32];
        std::snprintf(times, sizeof times, "%.2f / %.2f", wall, cpu);
        const auto& e = r.musicClockError;
        const auto& a = r.musicClockErrorAfterEvent;
        char after[64] = "-";
        if (a.samples > 0)
            std::snprintf(after, sizeof after, "%.2f / %.2f (%lld)", a.p95Ms, a.maxMs, (long long)a.samples);
        std::printf("%-28s %8lld %9.2f %9.2f %9.2f | %-30s | %-15s | %s, %d deaths, %d revives%s%s\n", c.name,
                    (long long)e.samples, e.meanMs, e.p95Ms, e.maxMs, after, times,
                    r.completed ? "completed" : "not completed", r.deaths, r.revivesUsed,
                    r.error.empty() ? "" : ", ", r.error.c_str());
    }
    std::printf("goals: p95 < 5 ms, max < 22.5 ms\n");
    if (device) std::filesystem::remove(diskFile);
    return 0;
}
