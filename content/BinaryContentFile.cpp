/*
 * Turns the bytes of a decrypted chart into events and merges its tracks on request. Parsing
 * appends the events of every track to one shared vector, and only afterwards gives the tracks
 * pointers into it. Texts and values too big to sit inside an event go to deques, whose elements
 * stay in place while more are added. Merging reorders pointers, not events, so the tracks and the
 * merged track share the same objects and a change made through one shows in the other.
 */
#include "content/BinaryContentFile.h"

#include <algorithm>
#include <cstring>

using Meta = BinaryContentHelper::MidiMetaEvent;
using ChannelKind = BinaryContentHelper::MidiChannelEvent;

namespace {

constexpr const char* LoadFailed = "Midi Failed to Load!";

[[noreturn]] void Fail(const char* what) {
    throw ContentFormatError(what);
}

// Header bytes past the end of the file read as zero; the next chunk check then fails.
uint32_t BigEndianAt(std::span<const uint8_t> bytes, size_t pos, int count) {
    // Each byte shifts the earlier ones up: 00 00 01 E0 gives 1 × 256 + 224 = 480.
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | (pos + i < bytes.size() ? bytes[pos + i] : 0);
    return value;
}

// Has to run before every read through a raw data pointer, which checks nothing itself. The index
// is tested first so that the subtraction cannot wrap, and index + count is never formed, so it
// cannot overflow. With 10 bytes, index 8 and count 3, 3 > 2 fails.
void NeedBytes(std::span<const uint8_t> data, size_t index, size_t count) {
    if (index > data.size() || count > data.size() - index) Fail("Unexpected end of track data");
}

// Too few bytes left counts as a mismatch, so a file that ends before its last declared track is
// rejected as an invalid track.
bool TagAt(std::span<const uint8_t> bytes, size_t pos, const char* tag) {
    return pos + 4 <= bytes.size() && std::memcmp(bytes.data() + pos, tag, 4) == 0;
}

// Keeps each program once, in the order first seen.
void AddProgram(std::vector<uint8_t>& programs, uint8_t program) {
    if (std::find(programs.begin(), programs.end(), program) == programs.end()) programs.push_back(program);
}

// Unknown types give None, the value channel events also carry in midiMetaEvent; their body is
// still skipped by its length byte.
Meta MetaKind(uint8_t type) {
    switch (type) {
    case 0x00:
        return Meta::Sequence_Number;
    case 0x01:
        return Meta::Text_Event;
    case 0x02:
        return Meta::Copyright_Notice;
    case 0x03:
        return Meta::Sequence_Or_Track_Name;
    case 0x04:
        return Meta::Instrument_Name;
    case 0x05:
        return Meta::Lyric_Text;
    case 0x06:
        return Meta::Marker_Text;
    case 0x07:
        return Meta::Cue_Point;
    case 0x20:
        return Meta::Midi_Channel_Prefix_Assignment;
    case 0x2F:
        return Meta::End_of_Track;
    case 0x51:
        return Meta::Tempo;
    case 0x54:
        return Meta::Smpte_Offset;
    case 0x58:
        return Meta::Time_Signature;
    case 0x59:
        return Meta::Key_Signature;
    case 0x7F:
        return Meta::Sequencer_Specific_Event;
    default:
        return Meta::None;
    }
}

} // namespace

BinaryContentFile::BinaryContentFile(std::span<const uint8_t> bytes) {
    try {
        Parse(bytes);
    } catch (const ContentFormatError& e) {
        // Callers see one fixed message for every failure; the specific reason travels as the
        // second argument.
        throw ContentFormatError(LoadFailed, e.what());
    } catch (const std::exception& e) {
        throw ContentFormatError(LoadFailed, e.what());
    }
}

uint32_t BinaryContentFile::ReadDeltaTime(std::span<const uint8_t> data, size_t index, int& byteCount) {
    uint32_t value = 0;
    byteCount = 0;
    for (int i = 0; i < 4; ++i) {
        if (index + i >= data.size()) Fail("Unexpected end of track data");
        const uint8_t b = data[index + i];
        // Seven bits per byte, highest first; a set top bit means another byte follows. 81 48
        // gives 1 × 128 + 72 = 200 with byteCount 2.
        value = value << 7 | (b & 0x7F);
        ++byteCount;
        if (!(b & 0x80)) return value;
    }
    Fail("Invalid Var Int");
}

void BinaryContentFile::Parse(std::span<const uint8_t> bytes) {
    static_assert(MaxContentBytes == 1024 * 1024, "the message below names the limit");
    if (bytes.size() > MaxContentBytes) Fail("Content file is larger than 1 MB");
    if (!TagAt(bytes, 0, "MThd")) Fail("Not a valid midi file!");
    // The header length at 4 is not read: the header body is always six bytes.
    mheader.setMidiFormat(int16_t(BigEndianAt(bytes, 8, 2)));
    const int trackCount = int16_t(BigEndianAt(bytes, 10, 2));
    // A count below one, including one that is negative as a signed 16-bit number, leaves a file
    // with no tracks and is not an error.
    if (trackCount < 1) return;
    const int16_t division = int16_t(BigEndianAt(bytes, 12, 2));
    mheader.deltaTicksPerQuarterNote = division & 0x7FFF;
    // The top bit of the division selects the time format, and the mask above removes it from the
    // stored number. 01 E0 has it clear, giving 480 ticks per beat.
    mheader.TimeFormat = division < 0 ? BinaryContentHelper::MidiTimeFormat::FamesPerSecond
                                      : BinaryContentHelper::MidiTimeFormat::TicksPerBeat;

    // A typical chart spends about three bytes per event; one allocation up front keeps the hot
    // loop free of reallocation, and events are pointed at only once every track is read.
    events.reserve(bytes.size() / 3 + 16);
    std::vector<std::pair<size_t, size_t>> ranges;
    // Each track needs at least an eight-byte chunk header, so the file size caps the reservation:
    // 80 bytes claiming 30000 tracks reserve only 11.
    tracks.reserve(size_t(std::min<int64_t>(trackCount, int64_t(bytes.size() / 8 + 1))));
    size_t pos = 14;
    for (int t = 0; t < trackCount; ++t) {
        if (!TagAt(bytes, pos, "MTrk")) Fail("Invalid track!");
        const int32_t length = int32_t(BigEndianAt(bytes, pos + 4, 4));
        if (length < 0) Fail("Invalid track length");
        pos += 8;
        // Clips the chunk to the bytes present, while the declared length is still passed on. The
        // inner min covers a file that ends inside the chunk header, where pos already lies past
        // the end and the plain subtraction would wrap.
        const size_t available = std::min<size_t>(size_t(length), bytes.size() - std::min(pos, bytes.size()));
        const size_t first = events.size();
        ParseTrack(bytes.subspan(std::min(pos, bytes.size()), available), length, tracks.emplace_back());
        // Remembered as indices because a later track may still make the events vector reallocate,
        // which would leave pointers dangling.
        ranges.emplace_back(first, events.size());
        pos += size_t(length);
    }
    for (size_t t = 0; t < tracks.size(); ++t) {
        auto& list = tracks[t].midiEvents;
        list.reserve(ranges[t].second - ranges[t].first);
        for (size_t i = ranges[t].first; i < ranges[t].second; ++i)
            list.push_back(&events[i]);
    }
}

std::array<ContentValue, EventParameters::Count>& BinaryContentFile::StoreValues(BinaryContentEvent& e) {
    // The event keeps a pointer to this array. Adding to the end of a deque leaves existing
    // elements where they are, so the pointer stays good as more events are read, and also when
    // the event itself is moved by its vector growing.
    auto& values = storedValues.emplace_back();
    e.Parameters.SetStored(&values);
    return values;
}

const std::string* BinaryContentFile::StoreText(std::span<const uint8_t> data, size_t index, size_t count) {
    NeedBytes(data, index, count);
    // Built from an explicit count, so zero bytes inside the data are kept. The returned pointer
    // stays valid for the same reason as in StoreValues.
    return &texts.emplace_back(reinterpret_cast<const char*>(data.data() + index), count);
}

// Note events dominate a chart: inlined into the track loop.
[[gnu::always_inline]] inline size_t BinaryContentFile::ReadChannelEvent(std::span<const uint8_t> data,
                                                                         size_t i, uint8_t status,
                                                                         BinaryContentEvent& e,
                                                                         BinaryContentTrack& track) {
    const uint8_t* d = data.data();
    const uint8_t kind = uint8_t(status & 0xF0);
    const uint8_t channel = uint8_t(status & 0x0F);
    switch (kind) {
    case 0x80:
    case 0x90: {
        NeedBytes(data, i, 2);
        const uint8_t note = d[i], velocity = d[i + 1];
        i += 2;
        const bool on = kind == 0x90;
        // A note-on with velocity 0 is recorded as Note_Off, the usual MIDI shorthand for
        // releasing a key: 90 3C 00 ends note 60.
        e.midiChannelEvent = on && velocity ? ChannelKind::Note_On : ChannelKind::Note_Off;
        if (on) ++track.notesPlayed;
        e.channel = channel;
        e.parameter1 = note;
        e.parameter2 = velocity;
        e.Parameters.SetSmall({channel, note, velocity});
        break;
    }
    case 0xA0:
        NeedBytes(data, i, 2);
        // Both data bytes are consumed to stay in step with the stream, but only the channel is
        // kept.
        i += 2;
        e.midiChannelEvent = ChannelKind::Note_Aftertouch;
        e.channel = channel;
        e.Parameters.SetSmall({channel});
        break;
    case 0xB0:
        NeedBytes(data, i, 2);
        e.midiChannelEvent = ChannelKind::Controller;
        e.channel = channel;
        e.parameter1 = d[i];
        e.parameter2 = d[i + 1];
        e.Parameters.SetSmall({channel, d[i], d[i + 1]});
        i += 2;
        break;
    case 0xC0:
        NeedBytes(data, i, 1);
        e.midiChannelEvent = ChannelKind::Program_Change;
        e.channel = channel;
        e.parameter1 = d[i];
        e.Parameters.SetSmall({channel, d[i]});
        // Channel 9, counted from zero, is the General MIDI percussion channel, so its programs go
        // in a separate list.
        AddProgram(channel == 9 ? track.drumPrograms : track.programs, d[i]);
        i += 1;
        break;
    case 0xD0:
        NeedBytes(data, i, 1);
        i += 1;
        e.midiChannelEvent = ChannelKind::Channel_Aftertouch;
        e.channel = channel;
        e.Parameters.SetSmall({channel});
        break;
    // Nothing else gets here: ParseTrack routes 0xF0 and above elsewhere, and a status is at least
    // 0x80.
    default: { // 0xE0, pitch bend
        NeedBytes(data, i, 2);
        // Two seven-bit halves, low one first, form 0 to 16383 with the centre at 8192. The factor
        // is 1/8192, so 00 40 gives 0.0, 00 00 gives -1.0 and 7F 7F just under 1.0.
        const int bend = (d[i] & 0x7F) | (d[i + 1] & 0x7F) << 7;
        i += 2;
        e.midiChannelEvent = ChannelKind::Pitch_Bend;
        e.channel = channel;
        auto& values = StoreValues(e);
        values[0] = ContentValue::Integer(channel);
        values[1] = ContentValue::Real((bend - 8192) * 0.0001220703125);
        break;
    }
    }
    return i;
}

// Track data is parsed until the index reaches the chunk's declared length; the bytes present
// may be fewer (a cut file), and any read past them is an error.
void BinaryContentFile::ParseTrack(std::span<const uint8_t> data, int64_t length, BinaryContentTrack& track) {
    const uint8_t* d = data.data();
    const size_t size = data.size();
    static const BinaryContentEvent blank{};
    uint64_t tick = 0;
    // Starts at -1 so that a track whose first event has no status byte is refused. It is local,
    // so running status does not carry over from one track to the next.
    int status = -1; // the last status byte seen in this track
    size_t i = 0;
    while (int64_t(i) < length) {
        // Copied from a blank event rather than value-initialised: the compiler zeroes a fresh
        // event with a string instruction that costs more than the rest of a note.
        BinaryContentEvent& e = events.emplace_back(blank);
        uint32_t delta;
        // Gives the same result as ReadDeltaTime for one byte. At the end of the data the test
        // fails, and ReadDeltaTime raises the error.
        if (i < size && d[i] < 0x80) { // the common one-byte delta
            delta = d[i++];
        } else {
            int count = 0;
            delta = ReadDeltaTime(data, i, count);
            i += size_t(count);
        }
        tick += delta;
        e.sampleTime = e.deltaTime = delta;
        e.deltaTimeFromStart = tick;
        NeedBytes(data, i, 1);
        const size_t statusAt = i;
        // A byte below 0x80 is already the event's first data byte, so it is not consumed and the
        // last status applies again. After 90 3C 40, the bytes 10 3E 40 mean 16 ticks later, note
        // 62 on with velocity 64.
        const bool statusGiven = (d[i] & 0x80) != 0;
        if (statusGiven) {
            status = d[i++];
        } else if (status < 0) {
            Fail("Running status without an earlier status byte");
        }
        // Tested before the system messages because 0xFF would also match the 0xF0 mask.
        if (status == 0xFF)
            i = ReadMetaEvent(data, i, e, track);
        else if ((status & 0xF0) == 0xF0)
            i = SkipSystemMessage(data, statusGiven ? statusAt : i);
        else
            i = ReadChannelEvent(data, i, uint8_t(status), e, track);
        track.totalTime += e.sampleTime;
    }
}

// System exclusive (and the other 0xF1..0xFE messages) run to the first 0xF7 at or after the
// status byte: a 0xF7 status byte ends its own event.
size_t BinaryContentFile::SkipSystemMessage(std::span<const uint8_t> data, size_t from) {
    const uint8_t* d = data.data();
    const size_t size = data.size();
    // The search starts at the status byte when one was given, otherwise at the first data byte.
    const void* end = from < size ? std::memchr(d + from, 0xF7, size - from) : nullptr;
    if (!end) Fail("Unexpected end of track data");
    // One past the terminator, where the next delta begins.
    return size_t(static_cast<const uint8_t*>(end) - d) + 1;
}

size_t BinaryContentFile::ReadMetaEvent(std::span<const uint8_t> data, size_t i, BinaryContentEvent& e,
                                        BinaryContentTrack& track) {
    const uint8_t* d = data.data();
    // Covers only the type and length bytes; each case that reads a body checks that body itself.
    NeedBytes(data, i, 2);
    const uint8_t type = d[i];
    const uint8_t n = d[i + 1];
    i += 2;
    const Meta meta = MetaKind(type);
    e.midiMetaEvent = meta;
    switch (meta) {
    case Meta::Text_Event:
    case Meta::Copyright_Notice:
    case Meta::Sequence_Or_Track_Name:
        e.parameter1 = n;
        StoreValues(e) = {ContentValue::Integer(n), ContentValue::Text(StoreText(data, i, n))};
        if (meta == Meta::Sequence_Or_Track_Name) track.trackName = e.Parameters[1].AsText();
        return i + n;
    case Meta::Instrument_Name:
    case Meta::Lyric_Text:
    case Meta::Marker_Text:
    case Meta::Cue_Point:
        StoreValues(e)[0] = ContentValue::Text(StoreText(data, i, n));
        if (meta == Meta::Lyric_Text) track.lyricText = e.Parameters[0].AsText();
        if (meta == Meta::Marker_Text) track.markerText = e.Parameters[0].AsText();
        return i + n;
    // Reads exactly one byte whatever length n declares; n is only recorded.
    case Meta::Midi_Channel_Prefix_Assignment:
        NeedBytes(data, i, 1);
        e.parameter1 = n;
        StoreValues(e) = {ContentValue::Integer(n), ContentValue::Integer(d[i])};
        return i + 1;
    // Does not stop the track: ParseTrack goes on until the chunk's declared length is reached.
    case Meta::End_of_Track:
        return i;
    case Meta::Tempo: {
        NeedBytes(data, i, 3);
        auto& values = StoreValues(e);
        // Three bytes, highest first, in microseconds per quarter note: 07 A1 20 gives 500000. The
        // declared length goes in the last slot and does not affect how far the index moves.
        values[0] = ContentValue::Integer(int64_t(d[i]) << 16 | int64_t(d[i + 1]) << 8 | d[i + 2]);
        values[4] = ContentValue::Integer(n);
        return i + 3;
    }
    case Meta::Smpte_Offset:
    case Meta::Time_Signature:
    case Meta::Key_Signature: {
        // At most four values are kept, though the index moves by the full n: with n = 5 the fifth
        // byte is skipped.
        const size_t count = std::min<size_t>(n, 4);
        NeedBytes(data, i, count);
        auto& values = StoreValues(e);
        for (size_t k = 0; k < count; ++k)
            values[k] = ContentValue::Integer(d[i + k]);
        return i + n;
    }
    case Meta::Sequencer_Specific_Event: {
        auto& values = StoreValues(e);
        values[0] = ContentValue::Text(StoreText(data, i, n), ContentValue::Kind::Data);
        values[4] = ContentValue::Integer(n);
        return i + n;
    }
    default: // sequence number and unknown kinds carry nothing the game reads
        return i + n;
    }
}

void BinaryContentFile::CombineTracks() {
    // With fewer than two tracks the flag stays false, so event lookups keep using the tracks
    // themselves.
    if (combined || tracks.size() < 2) return;
    combined = true;
    BinaryContentTrack merged;
    // The merged lists must hold only what the tracks contribute, whatever a new track starts
    // with.
    merged.programs.clear();
    merged.drumPrograms.clear();
    size_t count = 0;
    for (const BinaryContentTrack& track : tracks) {
        for (uint8_t p : track.programs)
            AddProgram(merged.programs, p);
        for (uint8_t p : track.drumPrograms)
            AddProgram(merged.drumPrograms, p);
        merged.notesPlayed += track.notesPlayed;
        count += track.midiEvents.size();
    }
    // Each track is already in tick order (an event's absolute tick is deltaTimeFromStart, the
    // running sum of its track's deltas). Merging neighbouring runs pairwise, the earlier run
    // first on equal ticks, gives every tick's events in track order, then file order.
    std::vector<BinaryContentEvent*> items, buffer(count);
    items.reserve(count);
    // Run k spans bounds[k] to bounds[k + 1]. Tracks of 4, 2 and 3 events give {0, 4, 6, 9}, then
    // {0, 6, 9} after one pass and {0, 9} after the next, which ends the loop.
    std::vector<size_t> bounds{0};
    for (const BinaryContentTrack& track : tracks) {
        items.insert(items.end(), track.midiEvents.begin(), track.midiEvents.end());
        bounds.push_back(items.size());
    }
    const auto byTick = [](const BinaryContentEvent* a, const BinaryContentEvent* b) {
        // Must stay a strict comparison: std::merge takes from the first range on ties only if
        // equal ticks compare as false.
        return a->deltaTimeFromStart < b->deltaTimeFromStart;
    };
    while (bounds.size() > 2) {
        std::vector<size_t> nextBounds{0};
        for (size_t i = 0; i + 1 < bounds.size(); i += 2) {
            const auto from = items.begin() + ptrdiff_t(bounds[i]),
                       middle = items.begin() + ptrdiff_t(bounds[i + 1]);
            const auto out = buffer.begin() + ptrdiff_t(bounds[i]);
            if (i + 2 < bounds.size()) {
                std::merge(from, middle, middle, items.begin() + ptrdiff_t(bounds[i + 2]), out, byTick);
                nextBounds.push_back(bounds[i + 2]);
            } else {
                // An odd last run has no partner but must still be copied, since the buffer
                // becomes the source of the next pass.
                std::copy(from, middle, out);
                nextBounds.push_back(bounds[i + 1]);
            }
        }
        items.swap(buffer);
        bounds.swap(nextBounds);
    }
    buffer = {};
    uint64_t previous = 0;
    for (BinaryContentEvent* e : items) {
        // The events are shared, so this also changes what the original tracks show; deltaTime
        // keeps the delta as read. Ticks 0 and 480 in one track and 240 in another give 0, 240,
        // 240, so the event at 480 goes from 480 to 240.
        e->sampleTime = uint32_t(e->deltaTimeFromStart - previous);
        previous = e->deltaTimeFromStart;
        merged.totalTime += e->sampleTime;
    }
    merged.midiEvents = std::move(items);
    combinedTrack = std::move(merged);
}

BinaryContentTrack& BinaryContentFile::CombinedTrack() {
    CombineTracks();
    // Still the empty track when the file has fewer than two tracks.
    return combinedTrack;
}

// Both kinds must match, so a search for tempos passes None as the channel kind and a search for
// notes passes None as the meta kind. The pointers lead into this file's own events and must not
// outlive it.
std::vector<BinaryContentEvent*> BinaryContentFile::getAllMidiEventsofType(ChannelKind channelKind,
                                                                           Meta metaKind,
                                                                           bool requireOriginal) const {
    std::vector<BinaryContentEvent*> found;
    auto scan = [&](const BinaryContentTrack& track) {
        for (BinaryContentEvent* e : track.midiEvents)
            if (e->midiChannelEvent == channelKind && e->midiMetaEvent == metaKind) found.push_back(e);
    };
    // The same events are found either way; only their order differs, by track here and by tick
    // from the merged track.
    if (!combined || requireOriginal) {
        for (const BinaryContentTrack& track : tracks)
            scan(track);
    } else {
        scan(combinedTrack);
    }
    return found;
}
