#pragma once
// Plays a loaded MIDI song on a FluidSynth synthesizer, sample-accurately, from the audio
// callback. The main thread loads, starts, stops, seeks and sets the speed; the audio thread
// renders. Time is the song position of the device frame being heard, so the song's clock is
// exactly what the listener hears, at any speed.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/HeardPositions.h"

typedef struct _fluid_synth_t fluid_synth_t;

class MidiSequencer {
public:
    enum class Kind : uint8_t { NoteOn, NoteOff, Controller, ProgramChange, PitchBend };

    // One channel event at its time in seconds from the start of the song.
    struct Event {
        double seconds = 0;
        Kind kind = Kind::NoteOn;
        uint8_t channel = 0;
        uint8_t data1 = 0;   // note, controller or program
        uint8_t data2 = 0;   // velocity or controller value
        int32_t bend = 8192; // 14-bit pitch bend, 8192 is centre
    };

    // The synthesizer is borrowed; it must outlive the sequencer. maxFrames is the largest block
    // rendered at once (longer requests are rendered in pieces).
    MidiSequencer(fluid_synth_t* synth, int sampleRate, int maxFrames);

    // Main thread. Replaces the song (events in any order), stops and rewinds.
    void Load(std::vector<Event> events);
    void Start();
    void Stop(); // keeps the position; sounding notes are released
    bool Running() const { return running.load(); }
    double Time() const;
    void Time(double seconds); // sounding notes are released; events from there on will play
    // Song seconds per second; the pitch stays (the notes are played faster, not resampled).
    void Speed(double value);
    double Speed() const { return speed.load(); }
    int SampleRate() const { return sampleRate; }

    // Audio thread. Adds frames * channels interleaved samples, times gain, into out; the block
    // starts at device frame deviceFrame.
    void Render(float* out, int frames, int channels, float gain, uint64_t deviceFrame);

private:
    void Dispatch(const Event& event);
    void SeekLocked(int64_t frame);
    void Chase();
    void RenderSynth(float* out, int frames, int channels, float gain);

    fluid_synth_t* synth;
    int sampleRate;
    std::vector<float> left, right;

    std::mutex mutex; // guards the song and the cursor; the audio thread only tries it
    std::vector<Event> song;
    std::vector<int64_t> frames; // each event's frame, parallel to song
    size_t cursor = 0;
    std::atomic<double> position{0}; // song frame rendered next
    std::atomic<double> speed{1};
    std::atomic<uint32_t> generation{1}; // bumped by every seek
    std::atomic<double> soughtFrame{0};
    engine::HeardPositions heard;
    std::atomic<bool> running{false};
    std::atomic<bool> releaseNotes{false};
    bool chase = false; // under the mutex
};
