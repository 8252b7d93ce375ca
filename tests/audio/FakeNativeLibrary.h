#pragma once
// A recording stand-in for the native music library: every entry point notes what it was sent,
// and the answers (position, duration, flags, beat text) are set by the test.
#include <string>
#include <vector>

#include "audio/SP.h"

namespace audiotest {

struct FakeNativeLibrary {
    // What the library was told, in order ("Seek 12.5", "SetVolume 0.5", ...).
    std::vector<std::string> calls;
    int positionReads = 0;
    float position = 0;
    float duration = 0;
    bool ready = false, error = false, playing = false;
    const char* beatText = nullptr;
    std::vector<std::string> logLines;
    void (*logFunc)(const char*) = nullptr;

    // Installs the stand-in into SP until the next runtime reset.
    static FakeNativeLibrary& Install();
    // Calls whose text starts with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const;
};

} // namespace audiotest
