/*
 * Writes a two-track sample in each combination of running status and note-off form, then reads
 * the bytes back with libsmf and with the game's own BinaryContentFile. A second test checks that
 * arguments outside the supported ranges throw std::invalid_argument.
 */
#include <gtest/gtest.h>
#include <smf.h>

#include "content/BinaryContentFile.h"
#include "content/MidiFileWriter.h"

namespace {

MidiFileWriter Sample(MidiFileWriter::Options options) {
    MidiFileWriter midi(480, options);
    midi.AddTrack().TrackName(0, "tempo").Tempo(0, 400000).TimeSignature(0, 4, 2);
    // The events are added out of time order: notes 96 and 72 end at ticks 720 and 1440, after the
    // controller at 500. They have to be put in tick order before the gaps between them can be
    // stored. The jump from 1440 to 600000 needs a variable-length gap of three bytes.
    midi.AddTrack()
        .ProgramChange(0, 5)
        .Note(480, 96, 240)
        .Note(480, 72, 960)
        .Controller(500, 7, 90)
        .Note(600000, 60, 20, 90, 3);
    return midi;
}

// An independent reader must see the same notes at the same ticks, with and without running
// status and with either form of note-off.
TEST(MidiFileWriter, WritesFilesAnIndependentReaderAccepts) {
    for (bool running : {true, false}) {
        for (bool zeroVelocity : {true, false}) {
            const auto bytes = Sample({running, zeroVelocity}).Bytes();
            smf_t* smf = smf_load_from_memory(bytes.data(), int(bytes.size()));
            ASSERT_NE(smf, nullptr);
            EXPECT_EQ(smf->ppqn, 480);
            EXPECT_EQ(smf->number_of_tracks, 2);
            std::vector<std::pair<size_t, int>> notes; // (tick, note) of note-ons with a velocity
            smf_event_t* event;
            while ((event = smf_get_next_event(smf)) != nullptr) {
                // A note-on with velocity 0 counts as a note-off, so it is left out; the mask
                // drops the channel.
                if (event->midi_buffer_length == 3 && (event->midi_buffer[0] & 0xF0) == 0x90 &&
                    event->midi_buffer[2])
                    notes.emplace_back(size_t(event->time_pulses), event->midi_buffer[1]);
            }
            EXPECT_EQ(notes, (std::vector<std::pair<size_t, int>>{{480, 96}, {480, 72}, {600000, 60}}));
            smf_delete(smf);

            BinaryContentFile file(bytes);
            // notesPlayed counts note-on messages of either kind: three notes give 3, or 6 when
            // they also end with a velocity of 0.
            EXPECT_EQ(file.tracks[1].notesPlayed, zeroVelocity ? 6u : 3u);
            EXPECT_EQ(file.tracks[1].midiEvents.back()->midiMetaEvent,
                      BinaryContentHelper::MidiMetaEvent::End_of_Track);
        }
    }
}

TEST(MidiFileWriter, RefusesWhatTheGameCouldNotRead) {
    MidiFileWriter midi(480);
    auto& track = midi.AddTrack();
    // A length of 128 no longer fits in one seven-bit length byte.
    EXPECT_THROW(track.Meta(0, 0x01, std::string(128, 'a')), std::invalid_argument);
    EXPECT_THROW(track.Note(0, 128, 10), std::invalid_argument);
    EXPECT_THROW(track.Note(0, 60, 0), std::invalid_argument);
    EXPECT_THROW(track.NoteOn(0, 60, 100, 16), std::invalid_argument);
    EXPECT_THROW(MidiFileWriter(0), std::invalid_argument);
}

} // namespace
