#pragma once
// The sound output: one SDL audio device whose callback runs the mixer, or a manual device that
// a test or a headless run renders by hand. Also the global output volume, the device's format,
// the output spectrum, generator hooks and the clock that says which frame is being heard.
#include <cstdint>
#include <string>

#include "engine/audio/AudioBlock.h"

namespace engine {

enum class SpeakerMode { Mono = 1, Stereo = 2 };

class AudioDevice {
public:
    static constexpr int kSpectrumBins = 1024;

    // Opens the sound card through SDL (driver from SDL_AUDIODRIVER, else SDL's choice, else
    // SDL's silent dummy driver so that playback and clocks still run without a sound card).
    // Reopening with other values closes the old device first. False when nothing opens.
    static bool Open(int sampleRate = 44100, int bufferSize = 512);
    // No device at all: Render() drives the mixer from the caller's thread.
    static void OpenManual(int sampleRate = 44100, int bufferSize = 512);
    // Stops the output; sources, generators and the frame count carry over to the next Open.
    static void Close();
    static bool IsOpen();
    static bool IsManual();
    // Manual device only: mixes the next `frames` frames (interleaved, Channels() per frame).
    static void Render(float* out, int frames);

    static int SampleRate();
    static int BufferSize();
    static SpeakerMode speakerMode();
    static int Channels() { return static_cast<int>(speakerMode()); }
    // Name of the SDL driver in use ("manual" for the manual device, "" when closed).
    static std::string DriverName();

    // Global output volume, 0..1.
    static float Volume();
    static void SetVolume(float volume);

    // Magnitudes of the newest output (channel 0, Blackman-Harris window), `bins` <= 1024 bins
    // from 0 Hz to half the sample rate. A full-scale sine shows about 0.5 in its bin.
    static void GetSpectrumData(float* out, int bins = kSpectrumBins);

    // A generator renders into every block of the mix on the audio callback. Returns its id
    // (-1 when no slot is free).
    static int AddGenerator(AudioGenerator generator);
    static void RemoveGenerator(int id);

    // Frames handed to the device so far.
    static uint64_t DeliveredFrames();
    // Estimate of the frame leaving the device right now: the last callback's timestamp moved
    // on by the elapsed time, less the device's own buffering. Exact for the manual device.
    static double HeardFrame();
    // Time between a frame's delivery and its being heard, as assumed by HeardFrame (seconds).
    static double OutputLatency();
    // The desktop window draws each frame for the moment it will be seen, a refresh or so after
    // it is drawn: on a sound card, HeardFrame reports the frame heard at that moment (seconds
    // ahead; 0, the default, is now).
    static void SetPresentationLead(double seconds);
    static double PresentationLead();
};

} // namespace engine
