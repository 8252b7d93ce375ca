#pragma once
// The sound device, rendered by hand: each frame mixes exactly the frame's share of output, so
// the music advances with the simulated clock as it would with a real device (and nothing is
// heard). Opens the device by hand when none is open, and closes what it opened.
//
//   HandDevice device;
//   ... engine::Engine::Step(); device.Advance(1.0 / 60.0, native);
#include <vector>

class HandDevice {
public:
    HandDevice();
    ~HandDevice();
    HandDevice(const HandDevice&) = delete;
    HandDevice& operator=(const HandDevice&) = delete;

    // Mixes `seconds` of output; with `native`, waits for the music stream to be ahead first.
    void Advance(double seconds, bool native);

private:
    bool opened = false, manual = false;
    double carry = 0;
    std::vector<float> buffer;
};
