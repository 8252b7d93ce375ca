#pragma once
// What is seen matches what is heard: the window draws each frame for the music heard when the
// frame appears. That moment is the frame's own drawing after the clock was read (measured: the
// median of the last frames, from the frame's start to its presentation) plus, on a display
// that shows a presented frame at its next refresh, one refresh. The audio device adds the lead
// to the frame it reports heard; its own buffering it counts itself.
#include <array>
#include <chrono>

class PresentationLead {
public:
    using Clock = std::chrono::steady_clock;

    // refreshHz: the display's refresh, 0 where a presented frame shows at once (a virtual
    // display has no refresh to wait for).
    explicit PresentationLead(int refreshHz);
    // The lead goes back to 0.
    ~PresentationLead();
    PresentationLead(const PresentationLead&) = delete;
    PresentationLead& operator=(const PresentationLead&) = delete;

    // The moments default to now; a test passes its own.
    void FrameStarted(Clock::time_point at = Clock::now());
    void FramePresented(Clock::time_point at = Clock::now());
    double seconds() const { return scanOut + drawing; }

private:
    double scanOut;
    double drawing = 0;
    Clock::time_point started;
    std::array<double, 31> recent{};
    std::size_t count = 0;
};
