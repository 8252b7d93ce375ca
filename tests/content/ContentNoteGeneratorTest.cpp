/*
 * Runs small MIDI charts, built in memory, through the note generator and checks the timing, kind,
 * order and difficulty filter of the notes that come out. The tests go through Generate, which
 * turns the generator's success and error callbacks into one Result, except the last, which enters
 * through NoteGeneration::LoadFileContent and so decrypts first. Empty or tickless content arrives
 * at the error callback, while malformed content leaves as an exception.
 */
#include <gtest/gtest.h>

#include "content/ContentFormatError.h"
#include "content/ContentNoteGenerator.h"
#include "content/CryptoHelper.h"
#include "content/NoteGeneration.h"
#include "engine/Log.h"
#include "tests/support/ChartFixtures.h"
#include "tests/support/FreshRuntime.h"

namespace {

// An empty note list can mean an empty chart or a failed run, so completed records whether the
// success callback ran at all.
struct Result {
    std::vector<NoteData> notes;
    std::string error;
    bool completed = false;
};

// Both callbacks write to the local r by reference, so the outcome is complete only because the
// generator calls back before GenerateNotes returns. An exception from the generator passes
// straight through to the test.
Result Generate(const std::vector<uint8_t>& plain, Difficulty difficulty) {
    Result r;
    ContentNoteGenerator().GenerateNotes(
        plain, difficulty, nullptr,
        [&](std::vector<NoteData> notes) {
            r.notes = std::move(notes);
            r.completed = true;
        },
        [&](const std::string& message) { r.error = message; });
    return r;
}

class ContentNoteGeneratorTest : public testsupport::FreshRuntime {};

TEST_F(ContentNoteGeneratorTest, TimesFollowTheFirstTempoAndLengthsAboveEightySixTicksAreLong) {
    MidiFileWriter midi(480);
    midi.AddTrack().Tempo(0, 600000).Tempo(100, 250000); // a later tempo change is ignored
    // At 600000 microseconds and 480 ticks per quarter, tick 960 is two quarters, or 1.2 s. The
    // first two lengths sit on either side of the limit: 86 ticks give a Single note of duration
    // 0, 87 ticks a Multi note that keeps its length.
    midi.AddTrack().Note(960, 96, 86).Note(1920, 97, 87).Note(2880, 98, 480, 100, 9);
    const Result r = Generate(midi.Bytes(), Difficulty::Advanced);
    ASSERT_TRUE(r.completed);
    ASSERT_EQ(r.notes.size(), 3u);
    EXPECT_FLOAT_EQ(r.notes[0].timeAppear, 1.2f);
    EXPECT_EQ(r.notes[0].duration, 0.0f);
    EXPECT_EQ(r.notes[0].type, NoteDataType::Single);
    EXPECT_FLOAT_EQ(r.notes[1].timeAppear, 2.4f);
    EXPECT_FLOAT_EQ(r.notes[1].duration, 87 * 0.6f / 480);
    EXPECT_EQ(r.notes[1].type, NoteDataType::Multi);
    EXPECT_EQ(r.notes[2].nodeID, 98);
    EXPECT_EQ(r.notes[2].stringIndex, 98 % 12);
    EXPECT_EQ(r.notes[2].noteOrder, 2);
    EXPECT_FLOAT_EQ(r.notes[2].duration, 0.6f);
}

TEST_F(ContentNoteGeneratorTest, DifficultyBandsSplitOneFile) {
    EXPECT_EQ(ContentNoteGenerator::GetSuitableDifficulty(61), Difficulty::SuperEasy);
    EXPECT_EQ(ContentNoteGenerator::GetSuitableDifficulty(65), Difficulty::Easy);
    EXPECT_EQ(ContentNoteGenerator::GetSuitableDifficulty(102), Difficulty::Advanced);
    EXPECT_EQ(ContentNoteGenerator::GetSuitableDifficulty(124), Difficulty::SuperHard);

    MidiFileWriter midi(480);
    // Each difficulty must pick out its own notes and leave the others. Advanced gets none here
    // and must still complete, with an empty list.
    midi.AddTrack().Note(0, 60, 10).Note(100, 65, 10).Note(200, 72, 10).Note(300, 84, 10).Note(400, 124, 10);
    struct Case {
        Difficulty difficulty;
        std::vector<int> notes;
    };
    for (const Case& c :
         {Case{Difficulty::SuperEasy, {60}}, Case{Difficulty::Easy, {65, 72}}, Case{Difficulty::Normal, {84}},
          Case{Difficulty::Advanced, {}}, Case{Difficulty::SuperHard, {124}}}) {
        const Result r = Generate(midi.Bytes(), c.difficulty);
        ASSERT_TRUE(r.completed);
        std::vector<int> got;
        for (const auto& n : r.notes)
            got.push_back(n.nodeID);
        EXPECT_EQ(got, c.notes) << int(c.difficulty);
    }
}

TEST_F(ContentNoteGeneratorTest, NotesComeInTheOrderTheyEndAndOverlapsEndLastStartedFirst) {
    // A long note from 0 to 960 holds a short one (100..200); the same number started twice at
    // 1000 and 1100 is ended at 1200 (the later start) and 1500 (the earlier), across channels.
    MidiFileWriter midi(480);
    midi.AddTrack()
        .Note(0, 96, 960)
        .Note(100, 97, 100)
        .NoteOn(1000, 99, 100, 0)
        .NoteOn(1100, 99, 100, 1)
        .NoteOff(1200, 99, 0, 2)
        .NoteOff(1500, 99)
        .NoteOff(1600, 99)  // no pending note-on: ignored
        .NoteOn(2000, 100); // never ends: no note
    // No tempo is set, so the MIDI default of half a second per quarter applies. Note 97 ends at
    // tick 200, 96 at 960, and the two 99s at 1200 and 1500, which gives the expected order.
    const Result r = Generate(midi.Bytes(), Difficulty::Advanced);
    ASSERT_EQ(r.notes.size(), 4u);
    EXPECT_EQ(r.notes[0].nodeID, 97);
    EXPECT_EQ(r.notes[1].nodeID, 96);
    EXPECT_FLOAT_EQ(r.notes[2].timeAppear, 1100 * 0.5f / 480);
    EXPECT_FLOAT_EQ(r.notes[2].duration, 100 * 0.5f / 480);
    EXPECT_FLOAT_EQ(r.notes[3].timeAppear, 1000 * 0.5f / 480);
}

TEST_F(ContentNoteGeneratorTest, SingleTrackFilesStillMakeNotes) {
    MidiFileWriter midi(96);
    // With 96 ticks and one second per quarter, tick 192 is 2 s.
    midi.AddTrack().Tempo(0, 1000000).Note(96, 100, 10).Note(192, 101, 10);
    const Result r = Generate(midi.Bytes(), Difficulty::Advanced);
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_FLOAT_EQ(r.notes[1].timeAppear, 2.0f);
}

TEST_F(ContentNoteGeneratorTest, EmptyOrTimelessContentIsReportedAndBadContentThrows) {
    engine::LogCapture capture;
    Result r = Generate({}, Difficulty::Advanced);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.error, "MIDI file is empty");
    EXPECT_TRUE(
        capture.HasWarning("Trying to parse note data from empty MIDI content, stopping progress..."));

    // The track holds a full note-on and note-off pair, so the missing tick count causes the
    // error, not a lack of notes.
    r = Generate(testsupport::RawMidi({{0x00, 0x90, 0x60, 0x64, 0x10, 0x80, 0x60, 0x00}}, 0x00, 0x00),
                 Difficulty::Advanced);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.error, "MIDI file has no ticks per quarter note");

    EXPECT_THROW(Generate({'M', 'T', 'h', 'x'}, Difficulty::Advanced), ContentFormatError);
}

// A file without tracks (a count of 0 or below) is an empty chart, not an error: the timeline
// then reports it as such and keeps no platforms of the song before.
TEST_F(ContentNoteGeneratorTest, AFileWithoutTracksGivesAnEmptyList) {
    for (uint8_t countHigh : {0x00, 0xFF}) {
        // The last two bytes, the ticks per quarter, are zero here too, yet no tick error is
        // expected: a file without tracks completes before that matters. A count of 0xFFFF is -1
        // as a signed 16-bit number.
        const std::vector<uint8_t> header{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, countHigh, countHigh, 0, 0};
        const Result r = Generate(header, Difficulty::Advanced);
        EXPECT_TRUE(r.completed) << int(countHigh);
        EXPECT_TRUE(r.notes.empty());
        EXPECT_EQ(r.error, "");
    }
}

TEST_F(ContentNoteGeneratorTest, LoadFileContentDecryptsThenGeneratesAndLetsErrorsThrough) {
    std::vector<NoteData> notes;
    NoteGeneration::LoadFileContent(
        testsupport::EncryptedChart(testsupport::ChartAt({1.0, 2.0})), Difficulty::Advanced,
        [&](std::vector<NoteData> n) { notes = std::move(n); }, nullptr);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_FLOAT_EQ(notes[1].timeAppear, 2.0f);

    std::string error;
    // Empty plain text still encrypts to a block of padding, so decryption succeeds and the
    // generator is what reports the empty file.
    NoteGeneration::LoadFileContent(CryptoHelper::EnCryptContentFile(std::vector<uint8_t>{}),
                                    Difficulty::Easy, nullptr, [&](const std::string& e) { error = e; });
    EXPECT_EQ(error, "MIDI file is empty");

    auto plainNotEncrypted = testsupport::ChartAt({1.0}).Bytes();
    EXPECT_THROW(NoteGeneration::LoadFileContent(plainNotEncrypted, Difficulty::Advanced, nullptr, nullptr),
                 CryptoError);
    // Forty equal bytes decrypt correctly but have no MIDI header, so this error comes from the
    // parser and not from the cipher.
    EXPECT_THROW(
        NoteGeneration::LoadFileContent(CryptoHelper::EnCryptContentFile(std::vector<uint8_t>(40, 7)),
                                        Difficulty::Advanced, nullptr, nullptr),
        ContentFormatError);
}

} // namespace
