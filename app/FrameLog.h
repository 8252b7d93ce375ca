#pragma once
// An opt-in log of the window's frames for sync measurements: with ORBALO_FRAME_LOG=<file> set,
// every frame writes the moment it was presented (steady clock, ns), the sound frame the device
// was playing out at that moment, the ball's clock drawn and the music's speed; each landing the
// frame drew adds the platform's note. bench/window_sync reads it beside the sound the device
// wrote (SDL's disk driver).
#include <cstdio>
#include <memory>

class FrameLog {
public:
    // Opens the log named by ORBALO_FRAME_LOG; none when it is unset or cannot be written.
    static std::unique_ptr<FrameLog> FromEnvironment();
    ~FrameLog();

    // After a frame was drawn and presented.
    void Presented();

private:
    explicit FrameLog(std::FILE* file) : file(file) {}
    std::FILE* file;
    int lastNote = -1;
};
