/*
 * Gives each test a reset runtime and a data folder of its own, and hooks the HTTP update into the
 * frame loop.
 */
#include "tests/support/FreshRuntime.h"

#include <random>

#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/net/Http.h"

namespace testsupport {
namespace fs = std::filesystem;

void DriveHttpEachFrame() {
    static const bool added = [] {
        engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
        return true;
    }();
    (void)added;
}

fs::path MakeTempDir(const std::string& prefix) {
    static std::mt19937_64 rng{std::random_device{}()};
    for (;;) {
        fs::path dir = fs::temp_directory_path() / (prefix + "-" + std::to_string(rng()));
        // False means that the folder already exists, so another random number is tried and no
        // folder is shared.
        if (fs::create_directories(dir)) return dir;
    }
}

void FreshRuntime::SetUp() {
    engine::Runtime::Reset();
    dataDir = MakeTempDir("orbalo-test");
    engine::Paths::SetDataDir(dataDir);
}

void FreshRuntime::TearDown() {
    engine::Runtime::Reset();
    std::error_code ec;
    // With the error code, a failed removal does not throw out of the teardown.
    fs::remove_all(dataDir, ec);
}

} // namespace testsupport
