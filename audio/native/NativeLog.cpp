#include "audio/native/NativeLog.h"

#include <atomic>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {

std::atomic<NativeLogFunc> logFunc{nullptr};
std::atomic<bool> verbose{false};

engine::ResetHook reset([] {
    logFunc = nullptr;
    verbose = false;
});

void Forward(std::string_view text) {
    if (NativeLogFunc func = logFunc.load()) func(std::string(text).c_str());
}

} // namespace

void NativeLog::SetFunc(NativeLogFunc func) {
    logFunc = func;
}
void NativeLog::SetVerbose(bool on) {
    verbose = on;
}
bool NativeLog::Verbose() {
    return verbose;
}

void NativeLog::Info(std::string_view text) {
    if (!verbose) return;
    engine::Log::Info(text);
    Forward(text);
}

void NativeLog::Warning(std::string_view text) {
    engine::Log::Warning(text);
    Forward(text);
}
