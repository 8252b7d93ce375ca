#pragma once
// Plays a loaded MIDI song on a FluidSynth synthesizer, sample-accurately, from the audio
// callback. The main thread loads, starts, stops and seeks; the audio thread renders. Time is the
// number of frames rendered while running, so the song's clock is exactly what was heard.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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
    int SampleRate() const { return sampleRate; }

    // Audio thread. Adds frames * channels interleaved samples, times gain, into out.
    void Render(float* out, int frames, int channels, float gain);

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
    std::atomic<int64_t> position{0};
    std::atomic<bool> running{false};
    std::atomic<bool> releaseNotes{false};
    bool chase = false; // under the mutex
};
