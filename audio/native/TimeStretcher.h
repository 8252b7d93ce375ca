#pragma once
// Changes the speed of stereo music, keeping the pitch (WSOLA time-stretching) or letting it
// follow the speed (resampling), and converts the file's sample rate to the device's on the way.
// Knows how file time maps onto its output, so positions stay exact through it.
#include <memory>

namespace soundtouch {
class SoundTouch;
}

class TimeStretcher {
public:
    TimeStretcher();
    ~TimeStretcher();
    TimeStretcher(const TimeStretcher&) = delete;
    TimeStretcher& operator=(const TimeStretcher&) = delete;

    // Starts afresh (nothing buffered) with these rates and this speed.
    void Configure(int fileRate, int deviceRate, double speed, bool preservePitch);
    void Put(const float* stereo, int frames);
    // Pushes out what is still buffered at the end of the music (padded with silence).
    void Flush();
    int Available() const;
    int Receive(float* stereo, int maxFrames);

    // File frames per output frame.
    double Slope() const { return slope; }
    // How much later than their place in the file onsets come out, in file frames: the
    // splicing of the stretch delays them a little on average (measured on click tracks).
    double DelayFrames() const { return delayFrames; }

private:
    std::unique_ptr<soundtouch::SoundTouch> stretcher;
    double slope = 1;
    double delayFrames = 0;
};
