// The binding over the native music library: what it sends, what it caches, what it clamps.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "audio/SP.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "tests/audio/FakeNativeLibrary.h"
#include "tests/support/FreshRuntime.h"

using audiotest::FakeNativeLibrary;

namespace {

class SPTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // The fake records each command as text in calls and counts position reads on their own,
        // so tests can check both what was sent and what was answered from a cache.
        lib = &FakeNativeLibrary::Install();
        engine::Time::UseSimulatedClock(0.06); // two frames outlast one cache interval
        song = (dataDir / "song.mp3").string();
        std::ofstream(song) << "not really music";
    }
    void Frame() { engine::Time::BeginFrame(); }

    FakeNativeLibrary* lib = nullptr;
    std::string song;
};

TEST_F(SPTest, PositionIsAskedAtMostEveryTenthOfASecond) {
    Frame();
    Frame();
    Frame(); // 0.18 s of real time: the zero stamp is old
    lib->position = 3.0f;
    EXPECT_FLOAT_EQ(SP::playingPosition(), 3.0f);
    lib->position = 3.04f;
    EXPECT_FLOAT_EQ(SP::playingPosition(), 3.0f) << "a second read in the same frame is cached";
    Frame();
    EXPECT_FLOAT_EQ(SP::playingPosition(), 3.0f) << "0.06 s later the cache still holds";
    EXPECT_EQ(lib->positionReads, 1);
    Frame();
    EXPECT_FLOAT_EQ(SP::playingPosition(), 3.04f) << "0.12 s later the library is asked again";
    EXPECT_EQ(lib->positionReads, 2);

    // This read also refills the cache: 3.5 is what playingPosition returns next, although the
    // library has moved on to 3.6 by then.
    lib->position = 3.5f;
    EXPECT_FLOAT_EQ(SP::nativePlayingPosition(), 3.5f) << "the fresh position always asks";
    EXPECT_EQ(lib->positionReads, 3);
    lib->position = 3.6f;
    EXPECT_FLOAT_EQ(SP::playingPosition(), 3.5f) << "a fresh read restarts the cache interval";
}

TEST_F(SPTest, SeekIsClampedAndReadBackWithoutAskingTheLibrary) {
    // A length of 0 means not known yet and must not be cached, or a file asked about too early
    // would keep length 0.
    lib->duration = 0; // not ready yet: the length is asked again until it is known
    EXPECT_FLOAT_EQ(SP::duration(), 0.0f);
    lib->duration = 120.0f;
    EXPECT_FLOAT_EQ(SP::duration(), 120.0f);
    lib->duration = 99.0f;
    EXPECT_FLOAT_EQ(SP::duration(), 120.0f) << "a known length is cached";

    struct Case {
        // One target inside the song, one past its 120 s end and one before its start. The upper
        // limit is the cached length, not the 99 the library now reports.
        float target, expected;
    } cases[] = {{42.5f, 42.5f}, {500.0f, 120.0f}, {-3.0f, 0.0f}};
    for (const Case& c : cases) {
        // Five frames are 0.3 s, so the position cached by the previous case has expired and can't
        // be what is read back.
        for (int i = 0; i < 5; ++i)
            Frame();
        lib->position = 7.0f; // what the library still reports from before the seek
        lib->calls.clear();
        SP::playingPosition(c.target);
        std::ostringstream seek;
        seek << "Seek " << c.expected;
        EXPECT_EQ(lib->calls, std::vector<std::string>{seek.str()});
        // The seek stores its clamped target as the cached position and restarts the interval. If
        // the library were asked here, the answer would be the stale 7.
        EXPECT_FLOAT_EQ(SP::playingPosition(), c.expected) << "target " << c.target;
        Frame();
        EXPECT_FLOAT_EQ(SP::playingPosition(), c.expected) << "still the target 0.06 s later";
    }
}

TEST_F(SPTest, SpeedAndVolumeAreClampedAndSmallChangesAreNotSent) {
    struct Case {
        const char* what;
        // The setter and the getter share one name in SP; the types of these two members pick the
        // overload.
        void (*set)(float);
        float (*get)();
        float value, stored;
        bool sent;
    } cases[] = {
        {"speed below normal plays at normal", SP::playingSpeed, SP::playingSpeed, 0.5f, 1.0f, false},
        {"speed change", SP::playingSpeed, SP::playingSpeed, 2.0f, 2.0f, true},
        {"speed change under 0.001", SP::playingSpeed, SP::playingSpeed, 2.0009f, 2.0f, false},
        {"speed change of 0.001", SP::playingSpeed, SP::playingSpeed, 2.0011f, 2.0011f, true},
        {"speed above the top", SP::playingSpeed, SP::playingSpeed, 9.0f, 4.0f, true},
        {"volume change", SP::volume, SP::volume, 0.5f, 0.5f, true},
        {"volume change under 0.001", SP::volume, SP::volume, 0.5005f, 0.5f, false},
        {"volume above full", SP::volume, SP::volume, 3.0f, 1.0f, true},
        {"volume below silence", SP::volume, SP::volume, -1.0f, 0.0f, true},
    };
    // The rows depend on their order, as each starts from the value the one before left stored.
    // 2.0009 is dropped against 2.0, and 2.0011 is then compared with 2.0 again, not with the
    // dropped value: 0.0011 is enough to be sent. Speed 0.5 is clamped to 1.0, which is already
    // set, so nothing goes out.
    for (const Case& c : cases) {
        lib->calls.clear();
        c.set(c.value);
        EXPECT_FLOAT_EQ(c.get(), c.stored) << c.what;
        EXPECT_EQ(lib->calls.size(), c.sent ? 1u : 0u) << c.what;
    }

    lib->calls.clear();
    SP::preservePitch(false); // already false
    SP::preservePitch(true);
    SP::preservePitch(true);
    EXPECT_EQ(lib->calls, std::vector<std::string>{"SetPreservePitch 1"});
}

TEST_F(SPTest, OpenAudioSendsPitchSpeedThenFileAndSkipsWhatItCannotOpen) {
    SP::OpenAudio("");
    SP::OpenAudio((dataDir / "missing.mp3").string());
    SP::OpenAudio(dataDir.string()); // a folder is no file
    EXPECT_TRUE(lib->calls.empty());

    // Pitch and speed go out before the file, so the library has both when it opens it.
    SP::OpenAudio(song, 1.5f, true);
    EXPECT_EQ(lib->calls,
              (std::vector<std::string>{"SetPreservePitch 1", "SetPlayingSpeed 1.5", "OpenFile " + song}));
    EXPECT_FLOAT_EQ(SP::playingSpeed(), 1.5f);

    lib->calls.clear();
    // The whole call is dropped, pitch and speed included, not just the opening of the file.
    SP::OpenAudio(song);
    EXPECT_TRUE(lib->calls.empty()) << "the open file is not opened again";
    // With the library reporting an error, the same path no longer counts as open, so a caller can
    // retry without choosing another file first.
    lib->error = true;
    SP::OpenAudio(song);
    EXPECT_EQ(lib->Calls("OpenFile"), std::vector<std::string>{"OpenFile " + song})
        << "a failed file is tried again";
    lib->error = false;
    lib->calls.clear();

    // A new file starts from zero and forgets the old length.
    lib->duration = 50;
    // This read and the seek below fill both caches, so the values checked after the next
    // OpenAudio show that they were cleared.
    EXPECT_FLOAT_EQ(SP::duration(), 50.0f);
    SP::playingPosition(20.0f);
    const std::string other = (dataDir / "other.mp3").string();
    // The file has to exist first, because OpenAudio sends nothing for a missing path.
    std::ofstream(other) << "x";
    SP::OpenAudio(other);
    EXPECT_EQ(lib->calls.back(), "OpenFile " + other);
    // The calls were cleared before this file was opened, so the pitch setting is sent again with
    // a new file even though it hasn't changed, unlike repeated preservePitch calls.
    EXPECT_EQ(lib->Calls("SetPreservePitch"), std::vector<std::string>{"SetPreservePitch 1"});
    EXPECT_FLOAT_EQ(SP::playingPosition(), 0.0f);
    lib->duration = 80;
    EXPECT_FLOAT_EQ(SP::duration(), 80.0f);
}

TEST_F(SPTest, InitAsksForVerboseLoggingOnlyWhenToldAndPassesTheDeviceFormat) {
    SP::Init(false);
    EXPECT_EQ(lib->calls, std::vector<std::string>{"Init2 44100 512"}) << "no device: the defaults";

    // The device's actual format, whatever was asked for when it opened.
    engine::AudioDevice::OpenManual(48000, 256);
    lib->calls.clear();
    SP::Init(true);
    engine::AudioDevice::Close();
    EXPECT_EQ(lib->calls.back(), "Init2 48000 256");
    // Stops the test before the entries below are read from a list that may be too short.
    ASSERT_GE(lib->calls.size(), 3u);
    EXPECT_EQ(lib->calls[0], "SetLogFunc");
    EXPECT_EQ(lib->calls[1], "VerboseLog");
    // The capture starts after Init, so the line found below comes from calling the log function
    // and not from the start-up.
    engine::LogCapture capture;
    ASSERT_NE(lib->logFunc, nullptr);
    lib->logFunc("decoder: 44100 Hz stereo");
    EXPECT_TRUE(capture.Has(engine::LogLevel::Info, "decoder: 44100 Hz stereo"));
}

// Fields are split at the bars and counted from 0: in the first row field 2 is 183000, the
// duration, and field 4 is 128, the tempo. Fields 5 and 6 are optional; text, nan or a negative
// first beat there falls back to the whole tempo and 0. Fields 2 and 4 must be whole numbers, so
// 60000.5 makes the answer unreadable.
TEST_F(SPTest, BeatInfoIsReadFromFieldsTwoAndFourWithTheExactTempoAndFirstBeatAfterThem) {
    struct Case {
        const char* text;
        bool found;
        int bpm;
        float duration, exactBpm, firstBeat;
    } cases[] = {
        {"beat|44100|183000|390|128|127.6|0.312|0.90", true, 128, 183000, 127.6f, 0.312f},
        {"ok|song.mp3|183000|44100|128|extra", true, 128, 183000, 128, 0},
        {"ok|song.mp3|60000|44100|90", true, 90, 60000, 90, 0},
        {"beat|44100|60000|90|90|nan|-1", true, 90, 60000, 90, 0},
        {"error|cannot decode", false, 0, 0, 0, 0},
        {nullptr, false, 0, 0, 0, 0},
        {"ok|song.mp3|60000", false, 0, 0, 0, 0},
        {"ok|x|long|44100|fast", false, 0, 0, 0, 0},
        {"ok|x|60000.5|44100|90", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        lib->beatText = c.text;
        engine::LogCapture capture;
        const auto info = SP::GetBeatInfo(song);
        // No answer at all and an answer that starts with "error|" are ordinary failures and stay
        // out of the log; only text that can't be parsed earns the warning.
        const bool unreadable = c.text && !c.found && std::string(c.text).rfind("error|", 0) != 0;
        EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "Beat detection gave an unreadable answer: "),
                  unreadable)
            << (c.text ? c.text : "(none)");
        ASSERT_EQ(info.has_value(), c.found) << (c.text ? c.text : "(none)");
        if (!info) continue;
        EXPECT_EQ(info->bpm, c.bpm);
        EXPECT_FLOAT_EQ(info->duration, c.duration);
        EXPECT_FLOAT_EQ(info->exactBpm, c.exactBpm) << c.text;
        EXPECT_FLOAT_EQ(info->firstBeat, c.firstBeat) << c.text;
    }
    EXPECT_EQ(lib->Calls("DetectBeat").front(), "DetectBeat " + song);
}

TEST_F(SPTest, PauseHookTellsTheLibrary) {
    SP::OnApplicationPause(true);
    SP::OnApplicationPause(false);
    EXPECT_EQ(lib->calls, (std::vector<std::string>{"OnBackground", "OnForeground"}));
}

} // namespace
