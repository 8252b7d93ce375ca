/*
 * Feeds hand-built MIDI bytes to the chart reader and checks the events, track summaries and
 * errors that come out. RawMidi wraps track bodies in a header and track chunks, and the
 * BinaryContentFile constructor parses the whole buffer at once, so a bad file shows up as a
 * ContentFormatError there. Each track then holds its events with both relative and absolute
 * ticks, besides collected names, programs and totals. Merging is a separate later step that
 * shares the events and writes their sampleTime, so the order of queries and merge matters in the
 * tests on it.
 */
#include <gtest/gtest.h>

#include "content/BinaryContentFile.h"
#include "tests/support/ChartFixtures.h"

namespace {

using Channel = BinaryContentHelper::MidiChannelEvent;
using Meta = BinaryContentHelper::MidiMetaEvent;
using testsupport::RawMidi;

BinaryContentFile OneTrack(std::vector<uint8_t> body) {
    return BinaryContentFile(RawMidi({body}));
}

// 0x93 is note-on for channel 3. 0x3E has its top bit clear, so it is a data byte and the earlier
// status is used again. The last delta, 81 80 00, is 1 × 128 × 128 = 16384.
TEST(BinaryContentFile, ReadsNotesWithRunningStatusAndVelocityZeroAsNoteOff) {
    // note-on 60 vel 100, then running status note-on 62 vel 100, then 60 with velocity 0.
    auto file = OneTrack({0x00, 0x93, 0x3C, 0x64, 0x00, 0x3E, 0x64, 0x81, 0x80, 0x00, 0x3C, 0x00});
    const auto& e = file.tracks[0].midiEvents;
    ASSERT_EQ(e.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(e[i]->midiChannelEvent, Channel::Note_On);
        EXPECT_EQ(e[i]->channel, 3);
        EXPECT_EQ(e[i]->parameter2, 0x64);
        EXPECT_TRUE(e[i]->isChannelEvent());
    }
    EXPECT_EQ(e[1]->parameter1, 0x3E);
    EXPECT_EQ(e[1]->Parameters[1].AsInteger(), 0x3E);
    EXPECT_EQ(e[2]->midiChannelEvent, Channel::Note_Off);
    EXPECT_EQ(e[2]->deltaTime, 16384u);
    EXPECT_EQ(e[2]->deltaTimeFromStart, 16384u);
    // The count includes the velocity 0 message, although its event reads as Note_Off.
    EXPECT_EQ(file.tracks[0].notesPlayed, 3u);
    EXPECT_EQ(file.tracks[0].totalTime, 16384u);
}

// A byte gives its low 7 bits, and a set top bit announces another byte; count returns how many
// were used. FF FF FF 7F is the largest value, 28 one bits. At offset 8 the fourth byte still
// announces more, which is refused.
TEST(BinaryContentFile, ReadsVariableLengthNumbers) {
    const std::vector<uint8_t> data{0x81, 0x80, 0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x80, 0x80, 0x80};
    int count = 0;
    EXPECT_EQ(BinaryContentFile::ReadDeltaTime(data, 0, count), 16384u);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(BinaryContentFile::ReadDeltaTime(data, 3, count), 127u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(BinaryContentFile::ReadDeltaTime(data, 4, count), 0x0FFFFFFFu);
    EXPECT_EQ(count, 4);
    try {
        BinaryContentFile::ReadDeltaTime(data, 8, count);
        FAIL();
    } catch (const ContentFormatError& e) {
        EXPECT_STREQ(e.what(), "Invalid Var Int");
    }
    EXPECT_THROW(BinaryContentFile::ReadDeltaTime(data, 9, count), ContentFormatError); // runs off the end
    EXPECT_EQ(BinaryContentFile::GetChannel(0x9A), 0x0A);
}

// A wrong step over one event would misread what follows, so the count of 15 checks the lengths as
// well. The unknown kind 0x60 is skipped by its stated length but still adds an event, and events
// after the end-of-track mark are still read.
TEST(BinaryContentFile, ReadsMetaEventsWithTheirFixedLengths) {
    auto file = OneTrack({
        0x00, 0xFF, 0x51, 0x05, 0x07, 0xA1, 0x20,       // tempo claims 5 bytes, takes 3
        0x00, 0xFF, 0x03, 0x04, 'L',  'e',  'a',  'd',  // track name
        0x00, 0xFF, 0x05, 0x02, 'l',  'a',              // lyric
        0x00, 0xFF, 0x06, 0x01, 'm',                    // marker
        0x00, 0xFF, 0x20, 0x09, 0x02,                   // channel prefix claims 9, takes 1
        0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, // time signature
        0x00, 0xFF, 0x7F, 0x02, 0x41, 0x42,             // sequencer specific
        0x00, 0x01, 0x01, 'x',                          // running status repeats the meta kind
        0x00, 0xF0, 0x05, 0x7E, 0x00, 0xF7,             // system exclusive runs to F7
        0x00, 0xFF, 0x60, 0x01, 0x00,                   // unknown meta
        0x00, 0xFF, 0x2F, 0x07,                         // end of track takes nothing
        0x00, 0xC9, 0x05, 0x00, 0xC2, 0x05, 0x00, 0xC0, 0x00, 0x00, 0xE0, 0x00, 0x60,
    });
    const auto& track = file.tracks[0];
    const auto& e = track.midiEvents;
    ASSERT_EQ(e.size(), 15u);
    EXPECT_EQ(e[0]->midiMetaEvent, Meta::Tempo);
    EXPECT_EQ(e[0]->Parameters[0].AsInteger(), 500000);
    EXPECT_EQ(e[0]->Parameters[4].AsInteger(), 5);
    EXPECT_FALSE(e[0]->isChannelEvent());
    EXPECT_EQ(e[1]->midiMetaEvent, Meta::Sequence_Or_Track_Name);
    EXPECT_EQ(e[1]->parameter1, 4);
    EXPECT_EQ(e[1]->Parameters[1].AsText(), "Lead");
    EXPECT_EQ(track.trackName, "Lead");
    EXPECT_EQ(track.lyricText, "la");
    EXPECT_EQ(track.markerText, "m");
    EXPECT_EQ(e[4]->midiMetaEvent, Meta::Midi_Channel_Prefix_Assignment);
    EXPECT_EQ(e[4]->Parameters[1].AsInteger(), 2);
    EXPECT_EQ(e[5]->midiMetaEvent, Meta::Time_Signature);
    EXPECT_EQ(e[5]->Parameters[2].AsInteger(), 0x18);
    EXPECT_EQ(e[6]->Parameters[0].AsText(), "AB");
    // FF carries over as the status, and the 0x01 after the delta is a new kind, text, followed by
    // length 1 and x.
    EXPECT_EQ(e[7]->midiMetaEvent, Meta::Text_Event);
    EXPECT_EQ(e[7]->Parameters[1].AsText(), "x");
    EXPECT_EQ(e[8]->midiMetaEvent, Meta::None);
    EXPECT_EQ(e[8]->midiChannelEvent, Channel::None);
    EXPECT_EQ(e[9]->midiMetaEvent, Meta::None);
    EXPECT_EQ(e[10]->midiMetaEvent, Meta::End_of_Track);
    EXPECT_EQ(e[11]->midiChannelEvent, Channel::Program_Change);
    // Both lists begin with program 0 and hold a program once: channel 9 adds 5 to the drums,
    // channel 2 adds 5 to the others, and channel 0 asking for 0 adds nothing.
    EXPECT_EQ(track.drumPrograms, (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(track.programs, (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(e[14]->midiChannelEvent, Channel::Pitch_Bend);
    // The data bytes 00 60 join as 0x60 × 128 = 0x3000 = 12288; less the centre 8192 that is 4096,
    // and 4096 ÷ 8192 = 0.5.
    EXPECT_DOUBLE_EQ(e[14]->Parameters[1].AsReal(), (0x3000 - 8192) * 0.0001220703125);
}

TEST(BinaryContentFile, ReadsTheHeader) {
    struct Case {
        uint8_t high, low;
        int ticks;
        BinaryContentHelper::MidiTimeFormat format;
    };
    // The top bit of the division word picks the format and the other 15 bits are the ticks:
    // 0x81E0 without its top bit is 0x01E0 = 480.
    for (const Case& c : {Case{0x01, 0xE0, 480, BinaryContentHelper::MidiTimeFormat::TicksPerBeat},
                          Case{0x81, 0xE0, 480, BinaryContentHelper::MidiTimeFormat::FamesPerSecond}}) {
        BinaryContentFile file(RawMidi({{0x00, 0xFF, 0x2F, 0x00}}, c.high, c.low));
        EXPECT_EQ(file.MidiHeader().deltaTicksPerQuarterNote, c.ticks);
        EXPECT_EQ(file.MidiHeader().TimeFormat, c.format);
        EXPECT_EQ(file.MidiHeader().MidiFormat, BinaryContentHelper::MidiFormat::MultiTrack);
    }
    BinaryContentHeader header;
    header.setMidiFormat(2);
    // Numbers outside the known formats leave the value alone, so the 2 from the first call
    // remains.
    header.setMidiFormat(-1);
    header.setMidiFormat(3);
    EXPECT_EQ(header.MidiFormat, BinaryContentHelper::MidiFormat::MultiSong);

    // No tracks: nothing more is read, not even the division.
    const std::vector<uint8_t> empty{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0};
    BinaryContentFile none(empty);
    EXPECT_TRUE(none.tracks.empty());
    // 60,000,000 ÷ 120 = 500000 microseconds per quarter note, and setting 600000 gives 100 beats
    // per minute.
    EXPECT_EQ(none.BPM, 120u);
    EXPECT_EQ(none.MicroSecondsPerQuarterNote(), 500000u);
    none.MicroSecondsPerQuarterNote(600000);
    EXPECT_EQ(none.BPM, 100u);
}

TEST(BinaryContentFile, MalformedFilesFailToLoadWithTheCause) {
    auto valid = RawMidi({{0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C, 0x00}});
    auto cut = valid;
    cut.erase(cut.end() - 2, cut.end());
    auto badTrack = valid;
    // The header takes 8 + 6 = 14 bytes, so index 14 is the first letter of the track's MTrk tag.
    badTrack[14] = 'X';
    struct Case {
        std::vector<uint8_t> bytes;
        std::string cause;
    };
    std::vector<Case> cases{
        {{}, "Not a valid midi file!"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 6}, "Not a valid midi file!"},
        {badTrack, "Invalid track!"},
        {{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 1, 0xE0},
         "Invalid track!"}, // tracks promised, none there
        {RawMidi({{0x80, 0x80, 0x80, 0x80, 0x00}}), "Invalid Var Int"},
        {cut, "Unexpected end of track data"},
        {RawMidi({{0x00, 0x3C, 0x64}}), "Running status without an earlier status byte"},
        {RawMidi({{0x00, 0xFF, 0x01, 0x09, 'a'}}), "Unexpected end of track data"}, // text runs past the data
        {RawMidi({{0x00, 0xF0, 0x01, 0x02}}), "Unexpected end of track data"},      // no F7
        {{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0x80, 0, 0, 0},
         "Invalid track length"},
    };
    std::vector<uint8_t> outsized = valid;
    outsized.resize(BinaryContentFile::MaxContentBytes + 1);
    cases.push_back({outsized, "Content file is larger than 1 MB"});
    for (const Case& c : cases) {
        try {
            BinaryContentFile file(c.bytes);
            ADD_FAILURE() << "loaded: " << c.cause;
        } catch (const ContentFormatError& e) {
            // The constructor wraps the cause: what() is the general message and InnerMessage()
            // the detail. ReadDeltaTime called directly carries the cause in what() instead.
            EXPECT_STREQ(e.what(), "Midi Failed to Load!");
            EXPECT_EQ(e.InnerMessage(), c.cause);
        }
    }
}

// A system-exclusive event runs to the first 0xF7 at or after its status byte: a 0xF7 status
// byte ends its own event, and the next event follows it.
TEST(BinaryContentFile, SystemExclusiveEndsAtTheFirstF7FromItsStatusByte) {
    // In the second body, a search starting after the status byte would run on to the next F7 and
    // give 2 events instead of 3. The note-on at the end shows that the reader is back in step.
    struct Case {
        std::vector<uint8_t> body;
        size_t events;
    };
    const std::vector<Case> cases{
        {{0x00, 0xF7, 0x00, 0x90, 0x3C, 0x64}, 2},                   // F7 status: nothing after it
        {{0x00, 0xF7, 0x00, 0xF7, 0x00, 0x90, 0x3C, 0x64}, 3},       // twice
        {{0x00, 0xF0, 0x7E, 0x01, 0xF7, 0x00, 0x90, 0x3C, 0x64}, 2}, // F0 runs to its F7
    };
    for (const Case& c : cases) {
        BinaryContentFile file(RawMidi({c.body}));
        const auto& e = file.tracks[0].midiEvents;
        ASSERT_EQ(e.size(), c.events);
        EXPECT_EQ(e.front()->midiChannelEvent, Channel::None);
        EXPECT_EQ(e.back()->midiChannelEvent, Channel::Note_On);
        EXPECT_EQ(e.back()->parameter1, 0x3C);
    }
}

TEST(BinaryContentFile, MergesTracksByTickWithEarlierTracksFirst) {
    // Track 0: events at ticks 0 and 10. Track 1: ticks 5 and 10.
    BinaryContentFile file(RawMidi({
        {0x00, 0xC0, 0x07, 0x0A, 0x90, 0x40, 0x64},
        {0x05, 0xC1, 0x03, 0x05, 0x91, 0x41, 0x64, 0x00, 0xC9, 0x02},
    }));
    EXPECT_FALSE(file.HasCombinedTrack());
    // Asked before the merge, while the tracks are still separate. The same query after it still
    // finds 2 notes, since merging adds no copies.
    const auto originals = file.getAllMidiEventsofType(Channel::Note_On, Meta::None, false);
    ASSERT_EQ(originals.size(), 2u);
    EXPECT_EQ(originals[0]->parameter1, 0x40);

    // This call does the merge, and sampleTime becomes the distance to the previous event in
    // merged order: ticks 0, 5, 10, 10, 10 give 0, 5, 5, 0, 0. Track 1's note lies 5 ticks after
    // its own program change, but here it follows track 0's note at tick 10 and gets 0.
    const BinaryContentTrack& merged = file.CombinedTrack();
    ASSERT_EQ(merged.midiEvents.size(), 5u);
    std::vector<uint64_t> ticks;
    std::vector<uint32_t> deltas;
    for (const auto* e : merged.midiEvents) {
        ticks.push_back(e->deltaTimeFromStart);
        deltas.push_back(e->sampleTime);
    }
    EXPECT_EQ(ticks, (std::vector<uint64_t>{0, 5, 10, 10, 10}));
    EXPECT_EQ(deltas, (std::vector<uint32_t>{0, 5, 5, 0, 0}));
    EXPECT_EQ(merged.midiEvents[2]->parameter1, 0x40); // track 0 first at tick 10
    EXPECT_EQ(merged.midiEvents[3]->parameter1, 0x41);
    EXPECT_EQ(merged.totalTime, 10u);
    EXPECT_EQ(merged.notesPlayed, 2u);
    EXPECT_EQ(merged.programs, (std::vector<uint8_t>{0, 7, 3}));
    EXPECT_EQ(merged.drumPrograms, (std::vector<uint8_t>{0, 2}));
    // The merged track shares its events with the tracks.
    EXPECT_EQ(file.tracks[1].midiEvents[0], merged.midiEvents[1]);

    const auto fromMerged = file.getAllMidiEventsofType(Channel::Note_On, Meta::None, false);
    EXPECT_EQ(fromMerged.size(), 2u);
    EXPECT_EQ(file.getAllMidiEventsofType(Channel::Program_Change, Meta::None, true).front()->parameter1, 7);
    EXPECT_EQ(file.getAllMidiEventsofType(Channel::Program_Change, Meta::None, false)[1]->parameter1, 3);

    file.CombineTracks(); // once only: a second merge changes nothing
    EXPECT_EQ(file.CombinedTrack().midiEvents[1]->sampleTime, 5u);
}

TEST(BinaryContentFile, OneTrackHasNoMergedTrack) {
    auto file = OneTrack({0x00, 0x90, 0x3C, 0x64});
    // With one track the call does nothing and CombinedTrack is empty, so a caller has to read
    // tracks[0] instead.
    file.CombineTracks();
    EXPECT_FALSE(file.HasCombinedTrack());
    EXPECT_TRUE(file.CombinedTrack().midiEvents.empty());
}

} // namespace
