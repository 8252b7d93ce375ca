#pragma once
// A decrypted content file read into memory: header, tracks of events, and the merge of all
// tracks into one time-ordered track. The reader follows the game's own content layout, which
// differs from the published MIDI standard in a few places (a meta length is one byte; tempo,
// channel prefix and end-of-track have fixed lengths; running status repeats any kind of event).
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "content/BinaryContentHeader.h"
#include "content/BinaryContentTrack.h"
#include "content/ContentFormatError.h"

class BinaryContentFile {
public:
    // The largest content file read. A song's chart is a few kilobytes; the model costs about
    // seventy bytes per event (some three bytes of file), so an outsized file would take
    // gigabytes. Anything larger is refused.
    static constexpr size_t MaxContentBytes = 1024 * 1024;

    // Parses decrypted content. Throws ContentFormatError("Midi Failed to Load!") on a malformed
    // file or one larger than MaxContentBytes.
    explicit BinaryContentFile(std::span<const uint8_t> bytes);
    // Events are shared by pointer between the tracks and the merged track: moving keeps them,
    // copying would not.
    BinaryContentFile(BinaryContentFile&&) = default;
    BinaryContentFile& operator=(BinaryContentFile&&) = default;
    BinaryContentFile(const BinaryContentFile&) = delete;
    BinaryContentFile& operator=(const BinaryContentFile&) = delete;

    uint32_t BPM = 120;
    uint32_t MPQN = 500000; // microseconds per quarter note
    bool sequenceReadyFormat = false;
    BinaryContentHeader mheader;
    std::vector<BinaryContentTrack> tracks;
    BinaryContentTrack combinedTrack; // empty until built

    const BinaryContentHeader& MidiHeader() const { return mheader; }
    uint32_t MicroSecondsPerQuarterNote() const { return MPQN; }
    // Also sets BPM; a tempo of 0 leaves BPM at 0 instead of dividing by it.
    void MicroSecondsPerQuarterNote(uint32_t value) {
        MPQN = value;
        BPM = value ? 60000000u / value : 0;
    }
    // Builds the merged track on first use.
    BinaryContentTrack& CombinedTrack();
    bool HasCombinedTrack() const { return combined; }
    // Merges all tracks once; a file with fewer than two tracks gets no merged track.
    void CombineTracks();

    // Events of exactly this channel and meta kind: from the tracks (track order, then file order)
    // when the merged track is not built or requireOriginal is set, else from the merged track.
    std::vector<BinaryContentEvent*> getAllMidiEventsofType(BinaryContentHelper::MidiChannelEvent channelKind,
                                                            BinaryContentHelper::MidiMetaEvent metaKind,
                                                            bool requireOriginal) const;

    // A variable-length number of at most four bytes at index; byteCount tells how many were read.
    // Throws ContentFormatError("Invalid Var Int") after four bytes with the top bit set, and on a
    // read past the end of data.
    static uint32_t ReadDeltaTime(std::span<const uint8_t> data, size_t index, int& byteCount);
    static uint8_t GetChannel(uint8_t status) { return status & 0x0F; }

private:
    void Parse(std::span<const uint8_t> bytes);
    void ParseTrack(std::span<const uint8_t> data, int64_t length, BinaryContentTrack& track);
    // Each reads one event's body from index i (past its status byte) and returns the index after it.
    size_t ReadChannelEvent(std::span<const uint8_t> data, size_t i, uint8_t status, BinaryContentEvent& e,
                            BinaryContentTrack& track);
    size_t ReadMetaEvent(std::span<const uint8_t> data, size_t i, BinaryContentEvent& e,
                         BinaryContentTrack& track);
    static size_t SkipSystemMessage(std::span<const uint8_t> data, size_t from);
    // The values of an event that do not fit inline, and texts they point to, kept with the file.
    std::array<ContentValue, EventParameters::Count>& StoreValues(BinaryContentEvent& e);
    const std::string* StoreText(std::span<const uint8_t> data, size_t index, size_t count);

    bool combined = false;
    std::vector<BinaryContentEvent> events; // every event of every track, in file order
    std::deque<std::string> texts;          // texts and byte strings the events' values point to
    // The values of events that do not fit inline (meta events, bends).
    std::deque<std::array<ContentValue, EventParameters::Count>> storedValues;
};
