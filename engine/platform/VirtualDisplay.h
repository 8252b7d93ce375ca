#pragma once
// A display for windows where the machine has none (a server, a CI runner): a private X server
// (Xvfb) started on a free display number, with DISPLAY pointing at it while this object lives.
// Where a display is already known, nothing is started. Tests, benchmarks and recordings use it
// to render real frames through Mesa's software renderer.
//
//   engine::VirtualDisplay display;
//   if (!display.Ensure()) skip(display.error());
//
// Keep it until the last window has closed and nothing else will open: SDL stays connected to
// the display for the rest of the process (a test binary keeps one for all its tests).
#include <string>
#include <sys/types.h>

namespace engine {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // Stops the server this object started and restores DISPLAY.
    ~VirtualDisplay();

    // True when a display is there to open windows on (one known already, or one started now);
    // false with the reason in error().
    bool Ensure(int width = 1280, int height = 1024);
    bool started() const { return server > 0; }
    const std::string& error() const { return reason; }

private:
    pid_t server = -1;
    std::string reason;
    std::string previousDisplay;
    bool hadDisplay = false;
};

} // namespace engine
