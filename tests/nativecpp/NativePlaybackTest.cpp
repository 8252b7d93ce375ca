// Playback through the music library, judged by listening to what reaches the device.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "audio/native/NativePlayer.h"
#include "audio/native/nativecpp.h"
#include "engine/Log.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"
#include "support/GeneratedMusic.h"
#include "tests/support/FreshRuntime.h"

namespace fs = std::filesystem;
using engine::AudioDevice;

namespace {

// Frames per block, used for the device, the library and each hand-made render, so one Render step
// is one device block.
constexpr int kBlock = 512;

struct Sample {
    uint64_t frame; // frames delivered when the position was read
    double position;
};

class NativePlaybackTest : public testsupport::FreshRuntime {
protected:
    // The hand-driven device is opened before the library is initialised. Sound then moves on only
    // when a test asks for a block, which makes frame counts repeatable.
    void SetUp() override {
        FreshRuntime::SetUp();
        AudioDevice::OpenManual(music::kRate, kBlock);
        Init2(music::kRate, kBlock);
    }

    fs::path Write(const std::string& name, const std::vector<float>& mono) {
        fs::path path = dataDir / name;
        if (path.extension() == ".mp3")
            music::WriteMp3(path, mono);
        else
            music::WriteWav(path, mono);
        return path;
    }

    // Opens a file and waits for the loader's verdict. True when it is ready to play.
    static bool OpenAndWait(const fs::path& path) {
        // Opening goes on in the background, so the two flags are polled every millisecond. After
        // 5000 rounds the wait gives up, and a file that is still loading counts as not ready.
        OpenFile(path.c_str());
        for (int i = 0; i < 5000 && !IsFileOpenOK() && !IsOpenFileError(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return IsFileOpenOK() != 0;
    }

    // Renders the device by hand, the stream thread kept ahead, and reads the position after
    // every block like a game frame would.
    std::vector<float> Render(double seconds, bool untilStopped = false) {
        // Collects interleaved stereo, two floats per frame. Readings are added to `samples` and
        // never cleared here, so a test whose position jumps or starts over has to clear them
        // itself.
        std::vector<float> out;
        std::vector<float> block(kBlock * 2);
        // Cut down to whole blocks: 1300 frames' worth of time gives 2 blocks, or 1024 frames.
        const size_t blocks = static_cast<size_t>(seconds * music::kRate / kBlock);
        for (size_t b = 0; b < blocks; ++b) {
            // Checked before each block, so with untilStopped the given time is only an upper
            // limit.
            if (untilStopped && !IsPlaying()) break;
            // Rendering by hand runs much faster than real time. Without this wait it could
            // overtake the stream thread and record gaps that are not in the song.
            EXPECT_TRUE(NativePlayer::Instance().WaitUntilBuffered(std::chrono::seconds(2)));
            AudioDevice::Render(block.data(), kBlock);
            out.insert(out.end(), block.begin(), block.end());
            samples.push_back({AudioDevice::DeliveredFrames(), GetPlayingPosition()});
        }
        return out;
    }

    // The reported position at a delivered frame, between the readings around it.
    double PositionAt(uint64_t frame) const {
        // Finds the first reading at or after the frame and interpolates from the one before it.
        // Between 1.000 s at frame 512 and 1.012 s at frame 1024, frame 768 gives 1.006 s. The
        // frame must not lie before the first reading; past the last one the last position is
        // returned.
        for (size_t i = 1; i < samples.size(); ++i) {
            if (samples[i].frame < frame) continue;
            const Sample& a = samples[i - 1];
            const Sample& b = samples[i];
            return a.position + (b.position - a.position) * static_cast<double>(frame - a.frame) /
                                    static_cast<double>(b.frame - a.frame);
        }
        return samples.empty() ? 0 : samples.back().position;
    }

    std::vector<Sample> samples;
};

TEST_F(NativePlaybackTest, SpeedKeepsOrRaisesThePitchAndShortensTheSong) {
    const fs::path tone = Write("tone.wav", music::Tone(440, 3.0));
    struct Case {
        int32_t keepPitch;
        double expectedHz;
    };
    // With the pitch kept the tone stays at 440 Hz; without it, 1.5 times the speed raises it to
    // 660.
    for (Case c : {Case{1, 440}, Case{0, 660}}) {
        SCOPED_TRACE(c.keepPitch);
        SetPreservePitch(c.keepPitch);
        SetPlayingSpeed(1.5f);
        OpenFile(""); // forget the file so the same path opens again
        ASSERT_TRUE(OpenAndWait(tone));
        EXPECT_NEAR(GetDuration(), 3.0f, 1e-3);
        Play();
        std::vector<float> out = music::Slice(Render(4.0, true), 0, 10 * music::kRate);
        // The song lasts as long as there is sound: trailing silence is not the song.
        size_t last = out.size() / 2;
        // Walks back over frames whose first channel is nearly silent. What is left should last
        // 3.0 / 1.5 = 2.0 s.
        while (last > 0 && std::fabs(out[2 * (last - 1)]) < 1e-3)
            --last;
        EXPECT_NEAR(static_cast<double>(last) / music::kRate, 2.0, 0.02);
        // One second from the middle, so that neither the start nor the end of the song blurs the
        // frequency.
        std::vector<float> middle = music::Slice(out, music::kRate / 2, music::kRate * 3 / 2);
        const double hz = music::PeakFrequency(middle, c.expectedHz - 20, c.expectedHz + 20);
        std::printf("440 Hz at 1.5x, keep pitch %d: %.2f Hz for %.3f s\n", c.keepPitch, hz,
                    static_cast<double>(last) / music::kRate);
        EXPECT_NEAR(hz, c.expectedHz, 2.0);
        EXPECT_FALSE(IsPlaying());
        // The position counts seconds of the file, so it ends at 3.0 although only 2 s were heard.
        EXPECT_NEAR(GetPlayingPosition(), 3.0f, 0.01);
    }
}

TEST_F(NativePlaybackTest, PositionMatchesTheSoundDeliveredAtEverySpeed) {
    std::vector<double> clicks;
    for (double t = 0.2; t < 7.5; t += 0.37)
        clicks.push_back(t);
    const fs::path track = Write("clicks.wav", music::Clicks(clicks, 8.0));
    // The same samples declared at 48 kHz: a file at another rate than the device's.
    const fs::path fast = dataDir / "clicks48k.wav";
    music::WriteWav(fast, music::Clicks(clicks, 8.0), 48000);
    struct Case {
        float speed;
        int32_t keepPitch;
        int fileRate;
    };
    for (Case c : {Case{1.0f, 1, music::kRate}, Case{1.5f, 1, music::kRate}, Case{2.0f, 1, music::kRate},
                   Case{3.0f, 1, music::kRate}, Case{1.5f, 0, music::kRate}, Case{4.0f, 0, music::kRate},
                   Case{1.0f, 1, 48000}, Case{1.5f, 1, 48000}}) {
        SCOPED_TRACE(::testing::Message()
                     << "speed " << c.speed << " keep pitch " << c.keepPitch << " rate " << c.fileRate);
        samples.clear();
        SetPreservePitch(c.keepPitch);
        SetPlayingSpeed(c.speed);
        OpenFile("");
        ASSERT_TRUE(OpenAndWait(c.fileRate == music::kRate ? track : fast));
        std::vector<double> heardClicks = clicks;
        for (double& t : heardClicks)
            t *= static_cast<double>(music::kRate) / c.fileRate;
        Play();
        const uint64_t start = AudioDevice::DeliveredFrames();
        std::vector<float> out = Render(8.0 / c.speed + 0.2, true);
        double worst = 0, sum = 0;
        int matched = 0;
        for (size_t onset : music::Onsets(out)) {
            double reported = PositionAt(start + onset);
            auto nearest = std::min_element(heardClicks.begin(), heardClicks.end(), [&](double a, double b) {
                return std::fabs(a - reported) < std::fabs(b - reported);
            });
            // Error in heard time: file seconds pass `speed` times faster than the listener's.
            double error = (reported - *nearest) / c.speed;
            worst = std::max(worst, std::fabs(error));
            sum += error;
            ++matched;
        }
        const double mean = sum / std::max(1, matched);
        std::printf("speed %.1f keep %d, %d Hz file: %d onsets, mean error %.2f ms, worst %.2f ms\n", c.speed,
                    c.keepPitch, c.fileRate, matched, 1000 * mean, 1000 * worst);
        EXPECT_LT(std::fabs(mean), 0.005);
        // Every click survives the stretcher, up to 3x with the pitch kept, and each one is placed
        // within 5 ms.
        EXPECT_EQ(matched, static_cast<int>(clicks.size()));
        EXPECT_LT(worst, 0.005);
    }
}

TEST_F(NativePlaybackTest, PositionStaysTrueThroughSpeedChanges) {
    std::vector<double> clicks;
    for (double t = 0.2; t < 9.5; t += 0.31)
        clicks.push_back(t);
    ASSERT_TRUE(OpenAndWait(Write("clicks.wav", music::Clicks(clicks, 10.0))));
    SetPreservePitch(1);
    Play();
    const uint64_t start = AudioDevice::DeliveredFrames();
    std::vector<float> out = Render(2.0);
    struct Change {
        double at; // file seconds where the new speed starts
        float speed;
    };
    // Sorted by file time, since the song only moves forward. The 0 entry covers the opening two
    // seconds at normal speed.
    std::vector<Change> changes = {{0, 1.0f}};
    for (float speed : {1.5f, 2.0f, 1.25f}) {
        SetPlayingSpeed(speed);
        // Read before more is rendered, so it marks where in the file the change was asked for.
        changes.push_back({GetPlayingPosition(), speed});
        std::vector<float> more = Render(1.5);
        // The readings are not cleared between speeds: `out` is one unbroken recording, and a
        // single `start` serves all its onsets.
        out.insert(out.end(), more.begin(), more.end());
    }
    double worst = 0;
    for (size_t onset : music::Onsets(out)) {
        const double reported = PositionAt(start + onset);
        const double nearest = *std::min_element(clicks.begin(), clicks.end(), [&](double a, double b) {
            return std::fabs(a - reported) < std::fabs(b - reported);
        });
        float speed = 1.0f;
        // The last change at or before the position wins. The speeds start near 2.0, 4.25 and 7.25
        // s, so a click at 5 s is judged at 2.0x.
        for (const Change& c : changes)
            if (reported >= c.at) speed = c.speed;
        worst = std::max(worst, std::fabs(reported - nearest) / speed);
    }
    std::printf("speed changes 1.0 > 1.5 > 2.0 > 1.25: worst position error %.2f ms\n", 1000 * worst);
    EXPECT_LT(worst, 0.005);
    // A new speed is heard once the music already prepared ahead (under 0.1 s) has played.
    EXPECT_NEAR(GetPlayingPosition(), 2.0 + 1.5 * (1.5 + 2.0 + 1.25), 0.06);
}

TEST_F(NativePlaybackTest, AtSpeedOneTheMusicReachesTheDeviceSampleForSample) {
    // Nothing to stretch: the file's own samples come out, decoded as they play, from the start
    // and after seeks back and forth (an MP3 through its frame index), and the position is the
    // sample heard.
    for (const char* name : {"tone.wav", "tone.mp3"}) {
        SCOPED_TRACE(name);
        const fs::path path = Write(name, music::Tone(440, 3.0));
        engine::AudioDecoder decoder;
        ASSERT_TRUE(decoder.Open(path, true)); // the tone sounds alike on both channels
        std::vector<float> file(size_t(4 * music::kRate));
        file.resize(size_t(decoder.Read(file.data(), int64_t(file.size()))));
        ASSERT_TRUE(OpenAndWait(path));
        Play();
        for (const float from : {0.0f, 2.25f, 0.75f}) {
            SCOPED_TRACE(from);
            Seek(from);
            const size_t start = static_cast<size_t>(std::lround(from * music::kRate));
            const std::vector<float> out = Render(0.5);
            for (size_t f = 0; f < out.size() / 2; ++f)
                ASSERT_NEAR(out[f * 2], file[start + f], 1e-6) << f;
            EXPECT_NEAR(GetPlayingPosition(), from + double(out.size() / 2) / music::kRate, 1e-4);
        }
    }
}

TEST_F(NativePlaybackTest, SeekLandsOnTheTarget) {
    std::vector<double> clicks;
    for (double t = 0.1; t < 5.9; t += 0.25)
        clicks.push_back(t);
    ASSERT_TRUE(OpenAndWait(Write("clicks.wav", music::Clicks(clicks, 6.0))));
    Play();
    Render(1.0);
    // One jump forward, one back and one forward again, to within a second of the end.
    for (float target : {3.33f, 0.52f, 5.0f}) {
        SCOPED_TRACE(target);
        Seek(target);
        EXPECT_NEAR(GetPlayingPosition(), target, 0.02);
        // Interpolating between a reading from before the seek and one from after it would give
        // positions that were never played.
        samples.clear();
        const uint64_t start = AudioDevice::DeliveredFrames();
        std::vector<float> out = Render(0.5);
        EXPECT_NEAR(GetPlayingPosition(), target + 0.5, 0.02);
        // The first click heard after the seek is the first click after the target.
        std::vector<size_t> onsets = music::Onsets(out);
        ASSERT_FALSE(onsets.empty());
        // The first click not before the target: for clicks at 0.1 + 0.25 n, target 3.33 gives
        // 3.35, 0.52 gives 0.6 and 5.0 gives 5.1.
        double expected = *std::lower_bound(clicks.begin(), clicks.end(), target);
        EXPECT_NEAR(PositionAt(start + onsets.front()), expected, 0.02);
        // The line above trusts the reported position; this one counts delivered frames from the
        // target instead, so the sound itself must have landed there.
        EXPECT_NEAR(target + static_cast<double>(onsets.front()) / music::kRate, expected, 0.02);
    }
}

TEST_F(NativePlaybackTest, VolumePauseAndResumeActOnTheOutput) {
    ASSERT_TRUE(OpenAndWait(Write("tone.wav", music::Tone(440, 4.0))));
    Play();
    const double loud = music::Rms(Render(0.3));
    // A sine with a peak of 0.5 has an RMS of 0.5 / √2, about 0.354.
    EXPECT_NEAR(loud, 0.5 / std::sqrt(2.0), 0.02);
    SetVolume(0.25f);
    EXPECT_NEAR(music::Rms(Render(0.3)), loud * 0.25, loud * 0.02);

    Pause();
    EXPECT_FALSE(IsPlaying());
    const float held = GetPlayingPosition();
    // Exactly zero: a pause has to give true silence, not a faint rest of the tone.
    EXPECT_EQ(music::Rms(Render(0.5)), 0.0);
    EXPECT_FLOAT_EQ(GetPlayingPosition(), held);

    SetPlayPause(1);
    EXPECT_TRUE(IsPlaying());
    std::vector<float> resumed = Render(0.5);
    // Only the first 2048 frames, four blocks, are measured, so a gap or a slow fade-in after the
    // resume would show. The quarter volume must also have outlived the pause.
    EXPECT_NEAR(music::Rms(music::Slice(resumed, 0, 2048)), loud * 0.25, loud * 0.03);
    EXPECT_NEAR(GetPlayingPosition(), held + 0.5f, 0.01);

    OnBackground();
    EXPECT_FALSE(IsPlaying());
    OnForeground();
    EXPECT_TRUE(IsPlaying());
}

TEST_F(NativePlaybackTest, BadFilesSetTheErrorFlagAndLeaveTheSongPlaying) {
    const fs::path song = Write("song.wav", music::Tone(440, 10.0));
    ASSERT_TRUE(OpenAndWait(song));
    Play();
    Render(0.2);

    const fs::path wav = Write("whole.wav", music::Tone(300, 2.0));
    const fs::path mp3 = Write("whole.mp3", music::Tone(300, 2.0));
    // Copies the leading share of a file's bytes under a new name: 0.5 keeps half, and 0.001 of
    // 30000 bytes keeps 30.
    auto cut = [&](const fs::path& from, const std::string& name, double keep) {
        std::ifstream in(from, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * keep));
        std::ofstream(dataDir / name, std::ios::binary) << bytes;
        return dataDir / name;
    };
    std::ofstream(dataDir / "empty.mp3").close();
    std::ofstream(dataDir / "notes.mp3") << "these are not the songs you are looking for\n";
    // Nothing there, nothing inside, plain text, and truncated audio: a file cut in half counts as
    // a failure too and is not played as far as it goes.
    const fs::path cases[] = {dataDir / "missing.mp3",  dataDir / "empty.mp3",
                              dataDir / "notes.mp3",    cut(wav, "cut.wav", 0.5),
                              cut(mp3, "cut.mp3", 0.5), cut(mp3, "stub.mp3", 0.001)};
    for (const fs::path& bad : cases) {
        SCOPED_TRACE(bad.filename().string());
        // A new capture for each file, so a warning about an earlier one cannot satisfy the check.
        engine::LogCapture capture;
        EXPECT_FALSE(OpenAndWait(bad));
        // OpenAndWait also returns false when it runs out of time; the flag shows that the loader
        // really refused the file.
        EXPECT_TRUE(IsOpenFileError());
        EXPECT_TRUE(
            capture.Contains(engine::LogLevel::Warning, "nativecpp: cannot open " + bad.string() + ": "));
        // The previous song is untouched: still playing, still heard, still moving on.
        EXPECT_TRUE(IsPlaying());
        EXPECT_NEAR(GetDuration(), 10.0f, 1e-3);
        // Render drops the part of a block that does not fit, so the position may move by slightly
        // less than 0.1 s; the tolerance covers that.
        const float before = GetPlayingPosition();
        EXPECT_GT(music::Rms(Render(0.1)), 0.3);
        EXPECT_NEAR(GetPlayingPosition() - before, 0.1f, 0.01);
    }
    // A good file after the bad ones opens and replaces the song, paused at its start.
    ASSERT_TRUE(OpenAndWait(wav));
    EXPECT_FALSE(IsPlaying());
    EXPECT_NEAR(GetDuration(), 2.0f, 1e-3);
    EXPECT_EQ(GetPlayingPosition(), 0.0f);
}

// A global, because the library takes a plain function pointer that cannot carry a reference to a
// test's own list. It outlives the test, so it is cleared before use.
std::vector<std::string> logged;
void Collect(const char* line) {
    logged.emplace_back(line);
}

TEST_F(NativePlaybackTest, LogFunctionGetsWarningsAndRoutineStepsOnlyWhenVerbose) {
    logged.clear();
    SetLogFunc(Collect);
    const fs::path song = Write("song.wav", music::Tone(440, 0.5));
    ASSERT_TRUE(OpenAndWait(song));
    EXPECT_FALSE(OpenAndWait(dataDir / "missing.wav"));
    ASSERT_EQ(logged.size(), 1u); // the failure, not the routine opening
    EXPECT_EQ(logged[0], "nativecpp: cannot open " + (dataDir / "missing.wav").string() + ": file not found");

    VerboseLog();
    logged.clear();
    ASSERT_TRUE(OpenAndWait(song));
    // Searched for and not counted, as verbose logging may add other lines around it.
    EXPECT_NE(std::find(logged.begin(), logged.end(), "nativecpp: opening " + song.string()), logged.end());
    // Takes Collect out again so that later library lines no longer end up in `logged`.
    SetLogFunc(nullptr);
}

// The game's log function writes the library's lines to the game log: each line is written
// there once, and without a log function the library writes to the game log itself.
void ToGameLog(const char* line) {
    engine::Log::Info(line);
}

TEST_F(NativePlaybackTest, EachLibraryLineReachesTheGameLogOnce) {
    const fs::path song = Write("song.wav", music::Tone(440, 0.5));
    const std::string opening = "nativecpp: opening " + song.string();
    const std::string missing =
        "nativecpp: cannot open " + (dataDir / "missing.wav").string() + ": file not found";
    VerboseLog();
    for (bool withFunction : {true, false}) {
        SCOPED_TRACE(withFunction ? "through the log function" : "straight to the game log");
        SetLogFunc(withFunction ? ToGameLog : nullptr);
        // Made anew in each round, so the counts of 1 below cover one route only.
        engine::LogCapture capture;
        ASSERT_TRUE(OpenAndWait(song));
        EXPECT_FALSE(OpenAndWait(dataDir / "missing.wav"));
        // Only the text is compared. ToGameLog writes everything at info level, so the level of a
        // line may depend on the route it took.
        std::vector<std::string> lines;
        for (const engine::LogLine& line : capture.Lines())
            lines.push_back(line.text);
        // Exactly 1 rules out both a lost line and one written by the function and by the library
        // as well.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), opening), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), missing), 1);
    }
    SetLogFunc(nullptr);
}

} // namespace
