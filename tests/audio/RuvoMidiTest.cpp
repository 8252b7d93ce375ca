// The MIDI playback service: note-on times read from a song's chart, and playback on the
// General MIDI bank that follows its clock.
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "audio/Ruvo_Midi.h"
#include "content/CryptoHelper.h"
#include "content/MidiFileWriter.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/audio/AudioDevice.h"
#include "tests/support/FreshRuntime.h"

namespace {

constexpr int kRate = 44100;

// A chart as the song content carries it: a tempo track (600000 us per quarter note, then
// 300000 from tick 1920) and two note tracks.
std::vector<uint8_t> ChartBytes() {
    // Both options change how the bytes read. Running status drops repeated status bytes, and each
    // note end is written as a note-on of velocity 0, so a reader that took every note-on as a
    // note would report eight times for this chart instead of four.
    MidiFileWriter midi(480, {.runningStatus = true, .noteOffAsZeroVelocity = true});
    auto& tempo = midi.AddTrack();
    tempo.TrackName(0, "tempo");
    tempo.Tempo(0, 600000);
    tempo.Tempo(1920, 300000);
    auto& chart = midi.AddTrack();
    chart.ProgramChange(0, 0);
    chart.Note(0, 96, 120);
    chart.Note(960, 72, 240);
    chart.Note(1920, 98, 60);
    chart.Note(2880, 60, 480, 90, 1);
    // The first note here would fall at 0.6 s, a time the test below doesn't expect: only the
    // first track that holds notes gives times.
    auto& other = midi.AddTrack();
    other.Note(480, 40, 100);
    return midi.Bytes();
}

// The range counts interleaved samples, not frames, so callers turn seconds into an index with
// rate times channels. An empty range gives 0 rather than a division by zero.
float Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}

class RuvoMidiTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // A manual device moves only when a test renders, so the song clock depends on the frames
        // asked for and not on how fast the test runs. It is open before the component exists.
        engine::AudioDevice::OpenManual(kRate, 512);
        midi = engine::GameObject::Create("midi")->AddComponent<Ruvo_Midi>();
    }
    // The start-up sequence lets the service start.
    void Start() {
        Ruvo_Midi::AllowInit();
        // A failed assertion here leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(Ruvo_Midi::IsReady());
    }
    void TearDown() override {
        engine::AudioDevice::Close();
        FreshRuntime::TearDown();
    }
    // Renders seconds of output (stereo) and returns it.
    std::vector<float> Render(float seconds) {
        // The length is cut to whole frames before it is multiplied by the channel count, so the
        // buffer never ends in the middle of a frame.
        std::vector<float> out(size_t(seconds * kRate) * engine::AudioDevice::Channels());
        engine::AudioDevice::Render(out.data(), int(out.size() / engine::AudioDevice::Channels()));
        return out;
    }

    Ruvo_Midi* midi = nullptr;
};

TEST_F(RuvoMidiTest, ASongLoadedBeforeTheStartWaitsForTheSynthesizer) {
    MidiFileWriter song(480);
    song.AddTrack().ProgramChange(0, 0).Note(0, 69, 960, 120);
    EXPECT_EQ(midi->Load(song.Bytes(), 120).size(), 1u) << "note times come without a synthesizer";
    EXPECT_FALSE(Ruvo_Midi::IsReady()) << "not allowed to start yet";
    // Nothing is loaded again after this, so the sound below can only come from the song handed
    // over earlier.
    Start();
    midi->Play();
    // The note lasts 960 ticks, 1 s at 120 BPM, and covers the whole 0.3 s. The first third is
    // left out of the measurement, which gives the attack 0.1 s.
    const auto out = Render(0.3f);
    EXPECT_GT(Rms(out, out.size() / 3, out.size()), 1e-3f);
}

TEST_F(RuvoMidiTest, LoadGivesNoteOnSecondsOfTheFirstNoteTrackThroughTheTempoMap) {
    Start();
    // The chart travels encrypted; the service reads the plain file.
    const auto content = CryptoHelper::EnCryptContentFile(ChartBytes());
    const auto plain = CryptoHelper::DeCryptContentFile(content);
    const std::vector<float> times = midi->Load(plain, 120);
    // 960 ticks at 0.6 s per quarter is 1.2 s; after the tempo halves at 2.4 s a quarter is 0.3 s.
    const std::vector<float> expected{0.0f, 1.2f, 2.4f, 3.0f};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-5) << "note " << i;

    // A single-track file: its one track is the note track, at the default 120 BPM.
    MidiFileWriter single(480);
    single.AddTrack().Note(240, 60, 100).Note(480, 62, 100);
    // The tempo argument is 0 and the file has no tempo event, yet the times are those of 120 BPM:
    // 240 of 480 ticks is half a quarter note, 0.5 * 0.5 s = 0.25 s.
    const std::vector<float> singleTimes = midi->Load(single.Bytes(), 0);
    ASSERT_EQ(singleTimes.size(), 2u);
    EXPECT_NEAR(singleTimes[0], 0.25f, 1e-5);
    EXPECT_NEAR(singleTimes[1], 0.5f, 1e-5);
}

TEST_F(RuvoMidiTest, PlaybackFollowsTheSongClock) {
    Start();
    MidiFileWriter song(480); // 120 BPM: a quarter note is 0.5 s
    song.AddTrack().Tempo(0, 500000);
    song.AddTrack().ProgramChange(0, 0).Note(480, 69, 480, 120); // A4 from 0.5 s to 1.0 s
    ASSERT_EQ(midi->Load(song.Bytes(), 120).size(), 1u);
    midi->volume(1.0f);

    midi->Play();
    EXPECT_TRUE(midi->IsPlaying());
    const auto first = Render(0.9f);
    EXPECT_NEAR(midi->time(), 0.9f, 1e-3);
    const size_t ch = size_t(engine::AudioDevice::Channels());
    // Both windows stay 0.05 s clear of the note's start at 0.5 s, so block rounding or a soft
    // attack can't tip either result.
    EXPECT_LT(Rms(first, 0, size_t(0.45 * kRate) * ch), 1e-4f) << "silent before the note";
    EXPECT_GT(Rms(first, size_t(0.55 * kRate) * ch, size_t(0.9 * kRate) * ch), 1e-3f) << "the note sounds";

    midi->Pause();
    EXPECT_FALSE(midi->IsPlaying());
    // The device keeps rendering during the pause; only the song clock must stand still, which is
    // why 0.1 s after UnPause it reads 1.0 and not 1.5.
    Render(0.5f);
    EXPECT_NEAR(midi->time(), 0.9f, 1e-3) << "paused time holds";
    midi->UnPause();
    Render(0.1f);
    EXPECT_NEAR(midi->time(), 1.0f, 1e-3);

    midi->time(0.25f);
    EXPECT_NEAR(midi->time(), 0.25f, 1e-3) << "a seek is read back at once";
    // The clock runs from 0.25 to 0.75 s here, so the window from 0.3 to 0.5 s of this output is
    // song time 0.55 to 0.75, inside the note.
    const auto replay = Render(0.5f);
    EXPECT_GT(Rms(replay, size_t(0.3 * kRate) * ch, size_t(0.5 * kRate) * ch), 1e-3f)
        << "after seeking back the note plays again at 0.5 s";

    midi->Stop();
    EXPECT_FALSE(midi->IsPlaying());
    EXPECT_FLOAT_EQ(midi->time(), 0.0f);
    Render(0.5f); // let the released note fade
    const auto after = Render(0.2f);
    EXPECT_LT(Rms(after, 0, after.size()), 1e-4f) << "stopped: all notes off";
}

TEST_F(RuvoMidiTest, AfterASeekChannelsSoundAsTheSongSetThemUpToThatPoint) {
    Start();
    MidiFileWriter song(480); // 120 BPM: a quarter note is 0.5 s
    song.AddTrack()
        .ProgramChange(0, 0)
        .Controller(0, 7, 0, 1)     // channel 1 silenced from the start
        .Note(480, 69, 480, 120, 1) // unheard at 0.5 s
        .Note(480, 72, 480, 120)    // heard at 0.5 s
        .Controller(1920, 7, 0)     // channel 0 silenced at 2 s
        .Note(2400, 69, 480, 120);  // unheard at 2.5 s
    ASSERT_EQ(midi->Load(song.Bytes(), 120).size(), 3u);
    // Only the second half is measured. After the seek to 2.25 s that is song time 2.5 to 2.75,
    // where the last note plays; after the seek to 0.25 s it is 0.5 to 0.75, where the first two
    // play.
    auto loudness = [&](float seconds) {
        const auto out = Render(seconds);
        return Rms(out, out.size() / 2, out.size());
    };

    midi->Play();
    midi->time(2.25f);
    EXPECT_LT(loudness(0.5f), 1e-4f) << "a seek past the silencing keeps channel 0 silent";
    midi->time(0.25f);
    EXPECT_GT(loudness(0.5f), 1e-3f) << "seeking back before it brings channel 0 back";
}

TEST_F(RuvoMidiTest, TheSongClockKeepsTimeAtTheDevicesRate) {
    // SetUp has already opened a device at 44100 Hz, so it's closed before one with another rate
    // takes its place.
    engine::AudioDevice::Close();
    engine::AudioDevice::OpenManual(48000, 256);
    Start();
    MidiFileWriter song(480);
    song.AddTrack().Note(0, 60, 480);
    midi->Load(song.Bytes(), 120);
    midi->Play();
    std::vector<float> out(size_t(24000) * engine::AudioDevice::Channels());
    engine::AudioDevice::Render(out.data(), 24000);
    // 24000 frames are 0.5 s at 48000 Hz. A clock that assumed 44100 Hz would read about 0.544 s,
    // far outside the tolerance.
    EXPECT_NEAR(midi->time(), 0.5f, 1e-4f);
}

TEST_F(RuvoMidiTest, TheSongPlaysAtTheMusicSpeedAndItsClockIsTheFrameHeard) {
    Start();
    MidiFileWriter song(480); // 120 BPM: a quarter note is 0.5 s
    song.AddTrack().Tempo(0, 500000);
    song.AddTrack().ProgramChange(0, 0).Note(1440, 69, 480, 120); // A4 from 1.5 s of song time
    midi->Load(song.Bytes(), 120);
    midi->volume(1.0f);
    midi->Play();
    Render(0.5f);
    midi->speed(2.5f); // the landing on a speed-up's platform
    const auto out = Render(0.6f);
    EXPECT_NEAR(midi->time(), 0.5f + 0.6f * 2.5f, 1e-3f) << "song time runs 2.5 times as fast";
    // The note, 1 s of song after the speed-up, sounds 0.4 s of output after it.
    const size_t ch = size_t(engine::AudioDevice::Channels());
    EXPECT_LT(Rms(out, 0, size_t(0.38 * kRate) * ch), 1e-4f) << "silent before the note";
    EXPECT_GT(Rms(out, size_t(0.42 * kRate) * ch, size_t(0.6 * kRate) * ch), 1e-3f) << "the note sounds";
}

TEST_F(RuvoMidiTest, AMissingInstrumentBankFailsTheServiceQuietlyForItsCallers) {
    // The path must be set before AllowInit, since the start is when the bank is loaded.
    engine::Settings::Override("midi.soundfont", (dataDir / "no-bank.sf2").string());
    engine::LogCapture capture;
    Ruvo_Midi::AllowInit();
    EXPECT_FALSE(Ruvo_Midi::IsReady());
    EXPECT_EQ(midi->status(), State::Failed);
    EXPECT_TRUE(capture.HasWarning("Ruvo_Midi: the instrument bank could not be loaded"));
    MidiFileWriter song(480);
    song.AddTrack().Note(0, 60, 240);
    EXPECT_EQ(midi->Load(song.Bytes(), 120).size(), 1u) << "note times still come";
    midi->Play();
    EXPECT_FALSE(midi->IsPlaying());
    EXPECT_FLOAT_EQ(midi->time(), 0.0f);
}

TEST_F(RuvoMidiTest, BadFilesAreReportedAndKeepTheLoadedSong) {
    Start();
    MidiFileWriter song(480);
    song.AddTrack().Note(0, 60, 240);
    ASSERT_EQ(midi->Load(song.Bytes(), 120).size(), 1u);
    midi->Play();
    Render(0.2f);

    // Without its last 6 bytes the final track is shorter than the length its chunk header gives,
    // while the start of the file still looks valid.
    std::vector<uint8_t> cut = song.Bytes();
    cut.resize(cut.size() - 6);
    const std::vector<std::vector<uint8_t>> bad{{}, {'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'}, cut};
    for (const auto& bytes : bad) {
        // A new capture for each file keeps the warning about one from passing for the next.
        engine::LogCapture capture;
        EXPECT_TRUE(midi->Load(bytes, 120).empty());
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Ruvo_Midi: cannot read the MIDI file"))
            << bytes.size() << " bytes";
    }
    EXPECT_TRUE(midi->IsPlaying()) << "the song that was playing still plays";
    Render(0.1f);
    // 0.2 s before the bad files plus 0.1 s after them: a refused load neither stops the song nor
    // resets its clock.
    EXPECT_NEAR(midi->time(), 0.3f, 1e-3);
}

} // namespace
