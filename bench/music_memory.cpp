// Peak memory of playing one song on the music library, for songs of 1, 3 and 10 minutes: each
// song is opened, played for 10 s, sought to 10 s before its end and played out, in a process of
// its own (peak memory only grows), rendered by hand on the manual device. The goal: flat within
// 10 MiB whatever the song's length.
//
//   bench_music_memory [minutes...]   (default 1 3 10)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "audio/native/NativePlayer.h"
#include "audio/native/nativecpp.h"
#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "support/GeneratedMusic.h"

namespace fs = std::filesystem;

namespace {

// Peak resident memory of this process, MiB.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// Runs body in a child process and waits for it.
bool InChild(const auto& body) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Render(double seconds) {
    std::vector<float> block(512 * 2);
    for (int64_t done = 0; done < int64_t(seconds * 44100); done += 512) {
        NativePlayer::Instance().WaitUntilBuffered(std::chrono::seconds(2), 512);
        engine::AudioDevice::Render(block.data(), 512);
    }
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    std::vector<double> lengths;
    for (int i = 1; i < argc; ++i)
        lengths.push_back(std::atof(argv[i]));
    if (lengths.empty()) lengths = {1, 3, 10};
    const fs::path dir = fs::temp_directory_path() / ("orbalo-bench-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("%-10s %12s %14s\n", "song", "MP3 MiB", "peak RSS MiB");
    for (const double minutes : lengths) {
        const fs::path song = dir / (std::to_string(int(minutes)) + "min.mp3");
        // The song is made in a process of its own, so its samples do not count below.
        InChild([&] { music::WriteMp3(song, music::DrumPattern(120, minutes * 60)); });
        InChild([&] {
            engine::AudioDevice::OpenManual(44100, 512);
            Init2(44100, 512);
            OpenFile(song.c_str());
            while (!IsFileOpenOK() && !IsOpenFileError())
                usleep(1000);
            Play();
            Render(10);
            Seek(float(minutes * 60 - 10));
            Render(11);
            std::printf("%-10s %12.1f %14.1f\n", (std::to_string(int(minutes)) + " min").c_str(),
                        double(fs::file_size(song)) / (1 << 20), PeakMiB());
        });
    }
    fs::remove_all(dir);
    return 0;
}
