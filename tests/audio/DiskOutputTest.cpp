// MIDI playback on a real audio thread: SDL's disk driver runs the device callback at the pace
// of a sound card and writes what it was given to a file, which the test reads back.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "audio/Ruvo_Midi.h"
#include "content/MidiFileWriter.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioDevice.h"
#include "tests/support/DiskAudioTest.h"

namespace {

class DiskOutputTest : public testsupport::DiskAudioTest {
protected:
    using Clock = std::chrono::steady_clock;
    static void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    static float Since(Clock::time_point start) {
        return std::chrono::duration<float>(Clock::now() - start).count();
    }
};

TEST_F(DiskOutputTest, MidiSongPlaysPausesAndKeepsItsClockOnTheAudioThread) {
    if (!engine::AudioDevice::Open(44100, 512) || engine::AudioDevice::DriverName() != "disk")
        GTEST_SKIP() << "SDL's disk audio driver is not available";
    Ruvo_Midi::AllowInit();
    auto* midi = engine::GameObject::Create("midi")->AddComponent<Ruvo_Midi>();
    ASSERT_TRUE(Ruvo_Midi::IsReady());
    MidiFileWriter song(480);
    song.AddTrack().ProgramChange(0, 0).Note(0, 69, 4800, 120); // five seconds of A4
    midi->Load(song.Bytes(), 120);

    // The song clock never runs ahead of real time (less a block the device may take early).
    auto start = Clock::now();
    midi->Play();
    Sleep(0.4);
    const float playing = midi->time();
    EXPECT_GT(playing, 0.2f) << "the device callback advances the song";
    EXPECT_LT(playing, Since(start) + 0.05f);

    midi->Pause();
    Sleep(0.1); // the block in flight finishes
    const float paused = midi->time();
    Sleep(0.2);
    EXPECT_FLOAT_EQ(midi->time(), paused) << "paused time holds while the device keeps running";
    midi->time(3.0f);
    start = Clock::now();
    midi->UnPause();
    Sleep(0.2);
    const float resumed = midi->time();
    EXPECT_GT(resumed, 3.05f) << "resumes from the new position";
    EXPECT_LT(resumed, 3.0f + Since(start) + 0.05f);
    engine::AudioDevice::Close(); // flushes the file

    const std::vector<float> samples = ReadOutput();
    // The loudest tenth of a second (the device ran before the song started and after it paused).
    constexpr size_t window = 8820; // a tenth of a second of stereo
    double loudest = 0;
    for (size_t from = 0; from + window <= samples.size(); from += window) {
        double sum = 0;
        for (size_t k = from; k < from + window; ++k)
            sum += double(samples[k]) * samples[k];
        loudest = std::max(loudest, std::sqrt(sum / double(window)));
    }
    EXPECT_GT(loudest, 1e-3) << "the note reached the sound card (" << samples.size() << " samples written)";
}

} // namespace
