#pragma once
// Where the music library's log lines go: the engine log, and the callback the game registered
// (warnings always, routine steps only with verbose logging on). Callable from any thread.
#include <string_view>

using NativeLogFunc = void (*)(const char* line);

class NativeLog {
public:
    static void SetFunc(NativeLogFunc func);
    static void SetVerbose(bool verbose);
    static bool Verbose();
    static void Info(std::string_view text);    // routine step, only when verbose
    static void Warning(std::string_view text); // failure the caller should see
};
