/*
 * Collects timed MIDI messages per track as ready-made bytes and turns them into a Standard MIDI
 * File on request. The event methods check their arguments and end in Add, which stores the
 * message unsorted with its absolute tick. Bytes then sorts each track, converts absolute ticks
 * into gaps between neighbours and frames the result as chunks. It leaves the stored events as
 * they were, so more can be added and Bytes called again.
 */
#include "content/MidiFileWriter.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Most significant byte first, as the format wants its fixed-size numbers: 480 in two bytes gives
// 01 E0.
void PutBig(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Variable-length number: seven bits a byte, highest group first, the top bit set on all but the
// last byte. The groups come out lowest first, so they are buffered and emitted in reverse: 300
// gives 82 2C. Five bytes are enough for a 32-bit value.
void PutVarInt(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t buffer[5];
    int n = 0;
    buffer[n++] = value & 0x7F;
    while (value >>= 7)
        buffer[n++] = uint8_t(0x80 | (value & 0x7F));
    while (n)
        out.push_back(buffer[--n]);
}

// A larger channel would spill into the message type when it is or-ed into the status byte.
uint8_t Channel(uint8_t channel) {
    if (channel > 15) throw std::invalid_argument("MIDI channel must be 0 to 15");
    return channel;
}

// The top bit marks a status byte, so a data byte with it set would be read as the start of
// another message.
uint8_t Data(uint8_t value) {
    if (value > 127) throw std::invalid_argument("MIDI data bytes must be 0 to 127");
    return value;
}

} // namespace

MidiFileWriter::MidiFileWriter(uint16_t ticksPerQuarterNote, Options options)
    : division(ticksPerQuarterNote), options(options) {
    // The top bit of the division field selects SMPTE timing, which leaves 15 bits for the ticks.
    if (ticksPerQuarterNote == 0 || ticksPerQuarterNote > 0x7FFF)
        throw std::invalid_argument("ticks per quarter note must be 1 to 32767");
}

void MidiFileWriter::SetFormat(uint16_t value) {
    format = value;
}

MidiFileWriter::Track& MidiFileWriter::AddTrack() {
    Track& track = tracks.emplace_back();
    // The track needs its own copy because NoteOff consults it without access to the writer.
    track.options = options;
    return track;
}

MidiFileWriter::Track& MidiFileWriter::Track::Add(uint64_t tick, bool isNoteOff, std::vector<uint8_t> bytes) {
    // The index records the insertion order and breaks ties in Bytes, as std::sort alone may
    // reorder equal events.
    events.push_back({tick, uint32_t(events.size()), isNoteOff, std::move(bytes)});
    return *this;
}

MidiFileWriter::Track& MidiFileWriter::Track::Note(uint64_t tick, uint8_t note, uint64_t lengthTicks,
                                                   uint8_t velocity, uint8_t channel) {
    // At one tick note-offs are written first, so a zero-length note would never end.
    if (lengthTicks == 0) throw std::invalid_argument("a note must last at least one tick");
    NoteOn(tick, note, velocity, channel);
    return NoteOff(tick + lengthTicks, note, 0, channel);
}

MidiFileWriter::Track& MidiFileWriter::Track::NoteOn(uint64_t tick, uint8_t note, uint8_t velocity,
                                                     uint8_t channel) {
    // A note-on with velocity 0 means note-off in MIDI, so it is sorted as one.
    return Add(tick, velocity == 0, {uint8_t(0x90 | Channel(channel)), Data(note), Data(velocity)});
}

MidiFileWriter::Track& MidiFileWriter::Track::NoteOff(uint64_t tick, uint8_t note, uint8_t velocity,
                                                      uint8_t channel) {
    // Sharing the note-on status lets running status omit more bytes; the release velocity is
    // dropped in this form.
    if (options.noteOffAsZeroVelocity)
        return Add(tick, true, {uint8_t(0x90 | Channel(channel)), Data(note), 0});
    return Add(tick, true, {uint8_t(0x80 | Channel(channel)), Data(note), Data(velocity)});
}

MidiFileWriter::Track& MidiFileWriter::Track::ProgramChange(uint64_t tick, uint8_t program, uint8_t channel) {
    return Add(tick, false, {uint8_t(0xC0 | Channel(channel)), Data(program)});
}

MidiFileWriter::Track& MidiFileWriter::Track::Controller(uint64_t tick, uint8_t controller, uint8_t value,
                                                         uint8_t channel) {
    return Add(tick, false, {uint8_t(0xB0 | Channel(channel)), Data(controller), Data(value)});
}

MidiFileWriter::Track& MidiFileWriter::Track::PitchBend(uint64_t tick, uint16_t value14, uint8_t channel) {
    if (value14 > 0x3FFF) throw std::invalid_argument("pitch bend must be 0 to 16383");
    // The low seven bits go first: the centre, 8192, becomes 00 40.
    return Add(tick, false,
               {uint8_t(0xE0 | Channel(channel)), uint8_t(value14 & 0x7F), uint8_t(value14 >> 7)});
}

MidiFileWriter::Track& MidiFileWriter::Track::Tempo(uint64_t tick, uint32_t mpqn) {
    if (mpqn == 0 || mpqn > 0xFFFFFF) throw std::invalid_argument("tempo must be 1 to 16777215 microseconds");
    // Three bytes, highest first: 500000 is stored as 07 A1 20.
    const char data[3] = {char(mpqn >> 16), char(mpqn >> 8), char(mpqn)};
    return Meta(tick, 0x51, std::string_view(data, 3));
}

MidiFileWriter::Track& MidiFileWriter::Track::TimeSignature(uint64_t tick, uint8_t numerator,
                                                            uint8_t denominatorPower) {
    // The denominator is given as a power of two, so 6/8 is passed as 6 and 3. The fixed bytes are
    // 24 MIDI clocks per metronome click and 8 thirty-second notes per quarter note.
    const char data[4] = {char(numerator), char(denominatorPower), 24, 8};
    return Meta(tick, 0x58, std::string_view(data, 4));
}

MidiFileWriter::Track& MidiFileWriter::Track::TrackName(uint64_t tick, std::string_view name) {
    return Meta(tick, 0x03, name);
}

MidiFileWriter::Track& MidiFileWriter::Track::Text(uint64_t tick, std::string_view text) {
    return Meta(tick, 0x01, text);
}

MidiFileWriter::Track& MidiFileWriter::Track::Meta(uint64_t tick, uint8_t type, std::string_view data) {
    if (data.size() > 127) throw std::invalid_argument("meta event data must be at most 127 bytes");
    if (type > 127) throw std::invalid_argument("meta event type must be 0 to 127");
    std::vector<uint8_t> bytes{0xFF, type, uint8_t(data.size())};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return Add(tick, false, std::move(bytes));
}

MidiFileWriter::Track& MidiFileWriter::Track::SysEx(uint64_t tick, std::string_view data) {
    std::vector<uint8_t> bytes{0xF0};
    // The length also counts the closing F7, so three data bytes are announced as 4.
    PutVarInt(bytes, uint32_t(data.size() + 1));
    for (char c : data)
        bytes.push_back(Data(uint8_t(c)));
    bytes.push_back(0xF7);
    return Add(tick, false, std::move(bytes));
}

std::vector<uint8_t> MidiFileWriter::Bytes() const {
    if (tracks.size() > 0x7FFF) throw std::invalid_argument("too many tracks");
    std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    PutBig(out, format >= 0 ? uint16_t(format) : (tracks.size() == 1 ? 0 : 1), 2);
    PutBig(out, tracks.size(), 2);
    PutBig(out, division, 2);
    for (const Track& track : tracks) {
        // Sorting pointers leaves the events in place in this const method and copies no message
        // bytes.
        std::vector<const Track::Event*> sorted;
        sorted.reserve(track.events.size());
        for (const auto& e : track.events)
            sorted.push_back(&e);
        std::sort(sorted.begin(), sorted.end(), [](const Track::Event* a, const Track::Event* b) {
            if (a->tick != b->tick) return a->tick < b->tick;
            // When a pitch repeats without a gap, the old note must end before the new one starts,
            // or the note-off would cut the new note.
            if (a->isNoteOff != b->isNoteOff) return a->isNoteOff;
            return a->order < b->order;
        });
        std::vector<uint8_t> body;
        body.reserve(track.events.size() * 4 + 4);
        uint64_t now = 0;
        // Running status starts afresh in each track: -1 matches no status byte, so the first
        // channel event is written whole.
        int lastStatus = -1;
        for (const Track::Event* e : sorted) {
            const uint64_t delta = e->tick - now;
            // The sort keeps this difference from going below zero: events at ticks 960 and 1080
            // give gaps of 960 and 120. The format allows a gap at most four bytes, which is 28
            // bits.
            if (delta > 0x0FFFFFFF) throw std::invalid_argument("gap between two events is too long");
            PutVarInt(body, uint32_t(delta));
            now = e->tick;
            const uint8_t status = e->bytes[0];
            const bool channelEvent = status < 0xF0;
            size_t from = 0;
            if (channelEvent && options.runningStatus && status == lastStatus) from = 1;
            body.insert(body.end(), e->bytes.begin() + from, e->bytes.end());
            // Meta and system-exclusive messages cancel running status in the published format.
            lastStatus = channelEvent ? status : -1;
        }
        // End-of-track with a gap of 0, so the track ends at the tick of its last event. It
        // belongs to the body and must be added before the chunk length is taken.
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBig(out, body.size(), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
