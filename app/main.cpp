// The game's entry point: reads the command line, prepares the player's data folder and the
// shared assets, and runs frames.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fmt/format.h>

#include "app/GameLoop.h"
#include "app/GameRegistration.h"
#include "assets/AssetRegistry.h"
#include "content/CryptoHelper.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/audio/AudioDevice.h"
#include "engine/net/Http.h"
#include "services/DetectCountry.h" // country-specific configuration follows the locale

int main(int argc, char** argv) {
    CLI::App cli{"Orbalo"};
    std::string dataDir;
    GameLoopOptions options;
    bool realClock = false;
    long frames = 0;
    double seconds = 0;
    cli.add_option("--data-dir", dataDir, "Folder for the player's files (default: $XDG_DATA_HOME/orbalo)");
    cli.add_flag("--headless", options.headless,
                 "Run without a window (on the simulated clock unless --real-clock)");
    cli.add_flag("--real-clock", realClock, "Headless: pace frames on the real clock");
    cli.add_option("--frames", frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", seconds, "Stop after this many seconds of game time")
        ->check(CLI::PositiveNumber);
    cli.add_option("--step", options.step, "Seconds per frame (default 1/60)")->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);
    if (frames > 0) options.frames = frames;
    if (seconds > 0) options.seconds = seconds;

    if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
    if (!options.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        engine::Log::Info("No display found: running headless");
        options.headless = true;
    }
    options.simulatedClock = options.headless && !realClock;
    // A headless run has no listener: SDL's dummy driver keeps the same mixing code running
    // without a sound card (SDL_AUDIODRIVER=disk writes the output to a file instead).
    if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

    engine::Log::Info(fmt::format("Orbalo starting; player data in {}", engine::Paths::DataDir().string()));
    // Opening the preferences early reports a damaged store or an unwritable data folder at
    // once; the game then goes on with defaults.
    engine::Prefs::HasKey("FirstGameImpression");
    RegisterGame();
    AssetRegistry::Load();
    AssetRegistry::WarnUnknownKinds();
    // The chart key derivation is slow on purpose; pay it once here, not when the first song loads.
    try {
        CryptoHelper::PrepareContentKey();
    } catch (const CryptoError& e) {
        engine::Log::Error(std::string("Song charts cannot be read: ") + e.what());
    }

    // Engine services that the frame drives: the network advances once per frame and never
    // makes the frame wait. The sound device opens once, before anything plays, so every player
    // shares its rate and buffer (a headless run without a sound card gets the dummy driver).
    engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
    engine::AudioDevice::Open();

    engine::HeadlessInput headlessInput;
    if (options.headless) engine::Input::SetSource(&headlessInput);

    if (!options.simulatedClock) engine::Log::Info("Running on the real clock; press Ctrl+C to stop");
    GameLoop loop(options);
    long ran = loop.Run();
    engine::Prefs::Save();
    engine::Http::AbortAll();
    engine::AudioDevice::Close();
    engine::Log::Info(fmt::format("Orbalo stopped after {} frames", ran));
    return 0;
}
