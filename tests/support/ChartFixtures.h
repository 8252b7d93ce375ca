#pragma once
// Content files built in code for tests: plain MIDI bytes from the writer or from raw track
// bodies, then encrypted with the content key.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "content/CryptoHelper.h"
#include "content/MidiFileWriter.h"

namespace testsupport {

inline std::vector<uint8_t> EncryptedChart(const MidiFileWriter& midi) {
    return CryptoHelper::EnCryptContentFile(midi.Bytes());
}

// A file whose tracks hold exactly these bytes: for layouts the writer would never produce.
inline std::vector<uint8_t> RawMidi(std::initializer_list<std::vector<uint8_t>> trackBodies,
                                    uint8_t divisionHigh = 0x01, uint8_t divisionLow = 0xE0) {
    const size_t count = trackBodies.size();
    std::vector<uint8_t> out{
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, uint8_t(count >> 8), uint8_t(count), divisionHigh, divisionLow};
    for (const auto& body : trackBodies) {
        const size_t n = body.size();
        out.insert(out.end(),
                   {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// A chart of notes at the given times (seconds) in one track at 120 BPM, 480 ticks per beat.
// Each note is 60 ticks long unless lengths are given.
inline MidiFileWriter ChartAt(std::initializer_list<double> seconds, uint8_t note = 96,
                              std::initializer_list<double> lengths = {}) {
    MidiFileWriter midi(480);
    MidiFileWriter::Track& tempo = midi.AddTrack();
    tempo.Tempo(0, 500000);
    MidiFileWriter::Track& chart = midi.AddTrack();
    auto length = lengths.begin();
    for (double s : seconds) {
        const uint64_t ticks = length != lengths.end() ? uint64_t(*length++ * 960 + 0.5) : 60;
        chart.Note(uint64_t(s * 960 + 0.5), note, ticks);
    }
    return midi;
}

} // namespace testsupport
