#pragma once
// The MIDI playback service: a General MIDI synthesizer (FluidSynth) with a sequencer, rendering
// into the engine's audio output. The music player can play a song's chart through it instead of
// recorded music, and it reads note-on times from a plain MIDI file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/MidiSequencer.h"
#include "startup/Ruvo_ServiceT.h"

class Ruvo_Midi : public Ruvo_ServiceT<Ruvo_Midi> {
public:
    static constexpr int SAMPLE_RATE = 44100;

    Ruvo_Midi();
    ~Ruvo_Midi() override;

    // Settings, read when the service starts. The bank is a file path; the setting
    // "midi.soundfont" takes precedence.
    std::string bankFilePath = "GM Bank/gm";
    float gain = 1;
    int32_t bufferSize = 1024; // replaced by the output device's buffer size at initialisation
    int32_t midiNote = 60;
    int32_t midiNoteVolume = 100;
    int32_t midiInstrument = 1;
    int32_t sliderValue = 1;
    int32_t maxSliderValue = 127;

    // Reads a plain MIDI file, hands it to the sequencer and returns the times (seconds) of the
    // note-ons of its first note track. bpm is not used: the file's own tempo map rules.
    std::vector<float> Load(const std::vector<uint8_t>& bytes, int32_t bpm);

    void Play(); // from the start
    void Stop(); // all notes off, back to the start
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    float time() const;
    void time(float seconds);
    // Song seconds per second (the notes come faster; their pitch stays).
    float speed() const;
    void speed(float value);
    float volume() const;
    void volume(float value);

    void Init() override;
    void OnDestroy() override;

private:
    struct Synth; // the synthesizer and its sequencer, shared with the audio callback
    void Release();

    std::shared_ptr<Synth> synth;
    std::vector<MidiSequencer::Event> pendingSong; // loaded before the synthesizer was ready
    MidiSequencer* sequencer = nullptr;            // owned by synth
    int generatorId = -1;
    float masterVolume = 1;
};
