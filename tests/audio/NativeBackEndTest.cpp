// The music player on the native library, against the sound it really renders into the
// engine's output, and its open-error path with broken files.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "assets/BoolAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "audio/SP.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/support/FreshRuntime.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 512;

class NativeBackEndTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::AudioDevice::OpenManual(kRate, kBlock);
        impact.name("test.music.impact");
        native.name("test.audio.native");
        native.Value(true);
        auto* object = engine::GameObject::Create("music player");
        object->SetActive(false);
        player = object->AddComponent<AudioWrapper>();
        player->musicImpactOption = &impact;
        player->_useNativeAudio = &native;
        object->SetActive(true); // initialises the library on the manual device
        song = audiotest::WriteToneWav(dataDir / "song.wav", 3.0f).string();
    }
    void TearDown() override {
        engine::AudioDevice::Close();
        FreshRuntime::TearDown();
    }

    // Waits (real time, bounded) until the library answers the open request.
    bool WaitForOpen() {
        for (int i = 0; i < 500 && !SP::isReadyToPlay() && !SP::isAudioError(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return SP::isReadyToPlay() || SP::isAudioError();
    }
    struct Output {
        float rms = 0;      // loudness of channel 0
        float sounding = 0; // seconds in which the tone was heard
    };
    // Renders seconds of output block by block, giving the library's stream thread room to keep
    // up as a real device would. A loaded machine may still starve it; the seconds in which the
    // tone really sounded are counted apart, since those are what the position must follow.
    Output Render(float seconds) {
        constexpr int kWindow = 64;
        const int channels = engine::AudioDevice::Channels();
        std::vector<float> block(size_t(kBlock) * channels);
        double sum = 0;
        int frames = 0, soundingFrames = 0;
        for (int done = 0; done < int(seconds * kRate); done += kBlock) {
            engine::AudioDevice::Render(block.data(), kBlock);
            for (int w = 0; w < kBlock; w += kWindow) {
                float peak = 0;
                for (int f = w; f < w + kWindow; ++f) {
                    const float v = block[size_t(f) * channels];
                    sum += double(v) * v;
                    peak = std::max(peak, std::fabs(v));
                }
                soundingFrames += peak > 0.25f ? kWindow : 0;
            }
            frames += kBlock;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return {frames ? float(std::sqrt(sum / frames)) : 0.0f, float(soundingFrames) / kRate};
    }
    // Renders until the fresh position satisfies the condition (bounded by five seconds of real
    // time, so a starved machine fails instead of hanging).
    bool RenderUntil(const std::function<bool(float)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done(player->nativeTime())) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Render(float(kBlock) / kRate);
        }
        return true;
    }

    IntAsset impact;
    BoolAsset native;
    AudioWrapper* player = nullptr;
    std::string song;
};

TEST_F(NativeBackEndTest, PlaysPausesResumesAndSeeksTheDecodedFile) {
    SP::OpenAudio(song, 1.0f, false);
    ASSERT_TRUE(WaitForOpen());
    ASSERT_TRUE(SP::isReadyToPlay());
    EXPECT_NEAR(SP::duration(), 3.0f, 0.01f);

    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_TRUE(RenderUntil([](float t) { return t > 0.05f; })) << "the song starts sounding";
    const float start = player->nativeTime();
    float sounding = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sounding < 0.5f && std::chrono::steady_clock::now() < deadline)
        sounding += Render(0.1f).sounding;
    EXPECT_GE(sounding, 0.5f) << "the tone reaches the output";
    EXPECT_NEAR(player->nativeTime() - start, sounding, 0.01f) << "the position follows what was heard";

    player->Pause();
    Render(0.1f); // what the device already holds plays out
    const float paused = player->nativeTime();
    EXPECT_LT(Render(0.3f).rms, 1e-3f) << "paused is silent";
    EXPECT_NEAR(player->nativeTime(), paused, 0.005f) << "paused time holds";
    player->UnPause();
    ASSERT_TRUE(RenderUntil([&](float t) { return t > paused + 0.2f; })) << "resumes from the kept position";

    player->time(2.0f);
    EXPECT_FLOAT_EQ(player->time(), 2.0f) << "the target reads back at once";
    EXPECT_TRUE(RenderUntil([](float t) { return std::fabs(t - 2.0f) < 0.05f; }))
        << "the heard position gets there";
    player->time(50.0f);
    EXPECT_FLOAT_EQ(player->time(), SP::duration()) << "clamped to the length";
}

TEST_F(NativeBackEndTest, FocusLossPausesTheMusicAndFocusBackResumesIt) {
    SP::OpenAudio(song, 1.0f, false);
    ASSERT_TRUE(WaitForOpen() && SP::isReadyToPlay());
    player->Play();
    ASSERT_TRUE(RenderUntil([](float t) { return t > 0.1f; }));

    engine::Application::SetFocused(false);
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_FALSE(player->IsPlaying());
    Render(0.1f); // what the device already holds plays out
    const float paused = player->nativeTime();
    EXPECT_LT(Render(0.3f).rms, 1e-3f) << "the background is silent";
    EXPECT_NEAR(player->nativeTime(), paused, 0.005f);

    engine::Application::SetFocused(true);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(RenderUntil([&](float t) { return t > paused + 0.2f; })) << "resumes where it was";

    // A song the player paused itself stays paused when the app comes back.
    player->Pause();
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(NativeBackEndTest, BrokenFilesReportAnOpenErrorAndLeaveThePlayingSongAlone) {
    SP::OpenAudio(song);
    ASSERT_TRUE(WaitForOpen() && SP::isReadyToPlay());
    player->Play();
    ASSERT_TRUE(RenderUntil([](float t) { return t > 0.2f; }));

    {
        engine::LogCapture capture;
        SP::OpenAudio((dataDir / "missing.mp3").string());
        EXPECT_TRUE(SP::isReadyToPlay()) << "a missing file is not even asked for";
        EXPECT_TRUE(capture.Warnings().empty());
    }
    const std::string broken[] = {
        audiotest::WriteEmptyFile(dataDir / "empty.mp3").string(),
        audiotest::WriteTruncatedWav(dataDir / "cut.wav").string(),
        audiotest::WriteNotAudio(dataDir / "list.mp3").string(),
    };
    for (const std::string& path : broken) {
        SCOPED_TRACE(path);
        engine::LogCapture capture;
        SP::OpenAudio(path);
        ASSERT_TRUE(WaitForOpen()) << "no hang";
        EXPECT_TRUE(SP::isAudioError());
        EXPECT_FALSE(SP::isReadyToPlay());
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "nativecpp: cannot open " + path));
        // The song that was playing keeps playing, and says so.
        EXPECT_TRUE(player->IsPlaying());
        const float before = player->nativeTime();
        EXPECT_TRUE(RenderUntil([&](float t) { return t > before + 0.1f; }));
    }

    // A fresh download under the name of the broken one opens.
    audiotest::WriteToneWav(broken[2], 1.0f);
    SP::OpenAudio(broken[2]);
    ASSERT_TRUE(WaitForOpen());
    EXPECT_TRUE(SP::isReadyToPlay());
    EXPECT_NEAR(SP::duration(), 1.0f, 0.01f);
}

TEST_F(NativeBackEndTest, LoadingABrokenFileEndsInTheErrorCallback) {
    const std::string path = audiotest::WriteNotAudio(dataDir / "list.mp3").string();
    bool failed = false, completed = false;
    engine::LogCapture capture;
    player->StartTask(player->loadMusic(
        "list.mp3", path, [&] { failed = true; }, [&] { completed = true; }));
    for (int i = 0; i < 500 && !failed && !completed; ++i) {
        engine::Engine::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(capture.HasWarning("Cannot load audio"));
}

} // namespace
