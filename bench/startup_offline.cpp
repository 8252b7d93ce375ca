// Offline start with cached copies, to the main scene: how many frames and how many real
// milliseconds of work it takes. One start against a local content host fills the cached
// copies; then the game starts with no network (an address nothing listens on):
//   - in this process, repeatedly: from a fresh runtime to the main scene active;
//   - as the real game binary (orbalo --headless), from process start to the main scene
//     active, as the game itself reports it.
// Music and charts are not loaded at start-up (they load when a song is chosen).
// Goal: under 300 ms on this machine.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/GameRegistration.h"
#include "app/SplashScene.h"
#include "assets/AssetRegistry.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/net/Http.h"
#include "support/ContentServer.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
    int frames = 0;
    double ms = 0;
};

Figures StartOnce(const std::string& host) {
    auto begin = std::chrono::steady_clock::now();
    engine::Runtime::Reset();
    engine::Settings::Override("content.host", host);
    AssetRegistry::Load();
    SplashScene::Load();
    int frames = 0;
    while (engine::SceneManager::activeSceneName() != "Main" && frames < 100000) {
        engine::Engine::Step();
        ++frames;
        if (engine::Http::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return {frames,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count()};
}

} // namespace

int main() {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    fs::path data = fs::temp_directory_path() / fmt::format("orbalo-bench-startup-{}", ::getpid());
    fs::create_directories(data);
    engine::Paths::SetDataDir(data);
    RegisterGame();
    engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
    const std::string offline = "http://127.0.0.1:9";
    {
        ContentServer server;
        server.Serve("/Vantora/config3d/b114a/config_op1.csv",
                     *engine::Resources::Text("tables/config_op1.csv"));
        for (const char* table :
             {"abtest_cases.txt", "game_items.tsv", "songlist.tsv", "abtest_collection.json"})
            server.Serve(std::string("/Vantora/content/tables/") + table,
                         *engine::Resources::Text(std::string("tables/") + table));
        Figures online = StartOnce(server.Host());
        std::printf("first start, online (fills the cached copies): %d frames, %.1f ms\n", online.frames,
                    online.ms);
    }
    std::vector<Figures> runs;
    for (int i = 0; i < 20; ++i)
        runs.push_back(StartOnce(offline));
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.ms < b.ms; });
    std::printf("offline start with cached copies, in process (20 starts): %d frames; median %.1f ms, "
                "worst %.1f ms (goal: under 300 ms)\n",
                runs[runs.size() / 2].frames, runs[runs.size() / 2].ms, runs.back().ms);

#ifdef ORBALO_GAME_BINARY
    // The real binary, from process start; it reports its own figures.
    std::vector<double> processMs;
    int processFrames = 0;
    std::regex line(R"(Main scene active after (\d+) frames, ([0-9.]+) ms of start-up)");
    for (int i = 0; i < 5; ++i) {
        std::string command =
            fmt::format("ORBALO_CONTENT_HOST={} {} --headless --frames 120 --data-dir {} 2>&1", offline,
                        ORBALO_GAME_BINARY, data.string());
        auto wallBegin = std::chrono::steady_clock::now();
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string output;
        std::array<char, 4096> buffer{};
        while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
            output += buffer.data();
        pipe.reset();
        double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBegin).count();
        std::smatch match;
        if (!std::regex_search(output, match, line)) {
            std::printf("the game binary did not report reaching the main scene:\n%s\n", output.c_str());
            fs::remove_all(data);
            return 1;
        }
        processFrames = std::stoi(match[1]);
        processMs.push_back(std::stod(match[2]));
        if (i == 0) std::printf("(whole binary run of 120 frames, wall clock: %.1f ms)\n", wall);
    }
    std::sort(processMs.begin(), processMs.end());
    std::printf("offline start with cached copies, game binary from process start (5 starts): %d frames; "
                "median %.1f ms, worst %.1f ms (goal: under 300 ms)\n",
                processFrames, processMs[processMs.size() / 2], processMs.back());
#endif
    fs::remove_all(data);
    return 0;
}
