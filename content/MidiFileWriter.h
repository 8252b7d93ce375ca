#pragma once
// Writes Standard MIDI File bytes from tracks of timed events: how tests, benchmarks and the song
// generator make charts in code.
//
//   MidiFileWriter midi(480);                       // ticks per quarter note
//   MidiFileWriter::Track& tempo = midi.AddTrack();
//   tempo.TrackName(0, "tempo");
//   tempo.Tempo(0, 500000);                         // microseconds per quarter note (120 BPM)
//   MidiFileWriter::Track& chart = midi.AddTrack();
//   chart.Note(960, 96, 120);                       // note 96 from tick 960, 120 ticks long
//   chart.Note(1440, 72, 480, 100, 1);              // velocity 100 on channel 1
//   std::vector<uint8_t> plain = midi.Bytes();      // the .mid file
//   std::vector<uint8_t> content = CryptoHelper::EnCryptContentFile(plain);   // content/CryptoHelper.h
//
// Events are given at absolute ticks in any order; each track is written sorted by tick (at equal
// ticks note-offs come first, then the rest in the order added) and closed with an end-of-track.
// Meta texts longer than 127 bytes are refused: the game's reader takes a meta length as one byte,
// and only below 128 does that agree with the published variable-length form.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

struct MidiFileWriterOptions {
    bool runningStatus = true;          // omit a channel status byte that repeats the previous one
    bool noteOffAsZeroVelocity = false; // end notes with a note-on of velocity 0
};

class MidiFileWriter {
public:
    using Options = MidiFileWriterOptions;

    class Track {
    public:
        // A note-on at tick and its note-off lengthTicks later.
        Track& Note(uint64_t tick, uint8_t note, uint64_t lengthTicks, uint8_t velocity = 100,
                    uint8_t channel = 0);
        Track& NoteOn(uint64_t tick, uint8_t note, uint8_t velocity = 100, uint8_t channel = 0);
        Track& NoteOff(uint64_t tick, uint8_t note, uint8_t velocity = 0, uint8_t channel = 0);
        Track& ProgramChange(uint64_t tick, uint8_t program, uint8_t channel = 0);
        Track& Controller(uint64_t tick, uint8_t controller, uint8_t value, uint8_t channel = 0);
        Track& PitchBend(uint64_t tick, uint16_t value14, uint8_t channel = 0);
        Track& Tempo(uint64_t tick, uint32_t microsecondsPerQuarterNote);
        Track& TimeSignature(uint64_t tick, uint8_t numerator, uint8_t denominatorPower);
        Track& TrackName(uint64_t tick, std::string_view name);
        Track& Text(uint64_t tick, std::string_view text);
        Track& Meta(uint64_t tick, uint8_t type, std::string_view data);
        Track& SysEx(uint64_t tick, std::string_view data); // data without the leading F0 and final F7

    private:
        friend class MidiFileWriter;
        struct Event {
            uint64_t tick;
            uint32_t order;
            bool isNoteOff;
            std::vector<uint8_t> bytes; // status and data, or a whole meta or sysex message
        };
        Track& Add(uint64_t tick, bool isNoteOff, std::vector<uint8_t> bytes);
        std::vector<Event> events;
        Options options;
    };

    explicit MidiFileWriter(uint16_t ticksPerQuarterNote = 480, Options options = {});

    // Format 1 for several tracks, 0 for one, unless set explicitly.
    void SetFormat(uint16_t format);
    Track& AddTrack();
    std::vector<uint8_t> Bytes() const;

private:
    uint16_t division;
    int format = -1;
    Options options;
    std::deque<Track> tracks; // stable references for AddTrack's callers
};
