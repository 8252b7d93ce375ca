#include "app/StopSignals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/net/Http.h"

namespace {
std::atomic<int> requested{0};
void OnSignal(int signal) {
    requested = signal;
}
} // namespace

namespace StopSignals {

void Install() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal); // the terminal closed: stop and save as for SIGTERM
}

int Requested() {
    return requested;
}

void StopAtNextFrame() {
    Install();
    engine::Engine::AddSystem(engine::FramePhase::Early, [] {
        const int signal = requested;
        if (signal == 0) return;
        // The player's data is saved at every change; the preferences are saved here.
        engine::Prefs::Save();
        engine::Http::AbortAll();
        engine::Log::Info("Orbalo stopped by signal " + std::to_string(signal) +
                          " before the run ended; saved");
        std::_Exit(128 + signal);
    });
}

} // namespace StopSignals
