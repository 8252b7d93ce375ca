#include "audio/native/NativeLog.h"

#include <atomic>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {

// Set from the game thread, read from the library's threads; a runtime reset starts it afresh.
struct NativeLogState {
    std::atomic<NativeLogFunc> logFunc = nullptr;
    std::atomic<bool> verbose = false;
};
NativeLogState state;
engine::ResetHook reset([] { engine::Renew(state); });

// A host that set a log function gets the line there and decides where it goes (the game's
// function writes it to the game log); without one the line goes to the game log directly.
// Never both, or the game log holds every line twice.
void Write(engine::LogLevel level, std::string_view text) {
    if (NativeLogFunc func = state.logFunc.load()) {
        func(std::string(text).c_str());
    } else if (level == engine::LogLevel::Warning) {
        engine::Log::Warning(text);
    } else {
        engine::Log::Info(text);
    }
}

} // namespace

void NativeLog::SetFunc(NativeLogFunc func) {
    state.logFunc = func;
}
void NativeLog::SetVerbose(bool on) {
    state.verbose = on;
}
bool NativeLog::Verbose() {
    return state.verbose;
}

void NativeLog::Info(std::string_view text) {
    if (!state.verbose) return;
    Write(engine::LogLevel::Info, text);
}

void NativeLog::Warning(std::string_view text) {
    Write(engine::LogLevel::Warning, text);
}
