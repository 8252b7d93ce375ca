// The music player: which back end each operation reaches, and the engine back end against the
// sound it really puts out.
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "assets/BoolAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "audio/Ruvo_Midi.h"
#include "audio/SP.h"
#include "content/MidiFileWriter.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/audio/FakeNativeLibrary.h"
#include "tests/support/FreshRuntime.h"

using audiotest::FakeNativeLibrary;

namespace {

constexpr int kRate = 44100;

// The player holds the addresses of the two option assets, so a test that changes their values
// redirects a living player. The device is opened by hand: sound and playback position move on
// only when a test renders.
class AudioWrapperTest : public testsupport::FreshRuntime {
protected:
    // The order matters: a player on the native back end initialises the library as it wakes, with
    // the format of the open device, so both the device and the recording library must be in place
    // before MakePlayer runs.
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::AudioDevice::OpenManual(kRate, 512);
        lib = &FakeNativeLibrary::Install();
        impact.name("test.music.impact");
        native.name("test.audio.native");
    }
    void TearDown() override {
        engine::AudioDevice::Close();
        FreshRuntime::TearDown();
    }
    // Sets the native switch before the object wakes, since that decides whether the library is
    // initialised at all. With false, no call reaches the library during creation.
    AudioWrapper* MakePlayer(bool useNative, bool verbose = false) {
        native.Value(useNative);
        auto* object = engine::GameObject::Create("music player");
        object->SetActive(false); // wired before it wakes, as the scene does
        auto* player = object->AddComponent<AudioWrapper>();
        player->musicImpactOption = &impact;
        player->_useNativeAudio = &native;
        player->verboseLog = verbose;
        object->SetActive(true);
        return player;
    }
    // The note lasts 4800 ticks at 480 per beat, which is 10 beats or five seconds at 120 beats a
    // minute, so a seek to 1.5 s stays inside the song.
    Ruvo_Midi* MakeMidi() {
        Ruvo_Midi::AllowInit();
        auto* midi = engine::GameObject::Create("midi")->AddComponent<Ruvo_Midi>();
        MidiFileWriter song(480);
        song.AddTrack().Note(0, 60, 4800);
        midi->Load(song.Bytes(), 120);
        return midi;
    }
    // Renders seconds of output and returns its loudness (channel 0).
    float Render(float seconds) {
        const int channels = engine::AudioDevice::Channels();
        std::vector<float> out(size_t(seconds * kRate) * channels);
        engine::AudioDevice::Render(out.data(), int(out.size()) / channels);
        double sum = 0;
        for (size_t i = 0; i < out.size(); i += channels)
            sum += double(out[i]) * out[i];
        // Root mean square over frames, not over all samples. A tone with peak 0.5 gives about
        // 0.35, which is why the tests take more than 0.2 as sounding.
        return float(std::sqrt(sum / double(out.size() / channels)));
    }

    FakeNativeLibrary* lib = nullptr;
    IntAsset impact;
    BoolAsset native;
};

// Runs one player through every operation once per row, switching the assets in between. Option 4
// selects MIDI whatever the native switch says; for options 0 and 3 the rows follow the switch.
TEST_F(AudioWrapperTest, EachOperationReachesTheChosenBackEnd) {
    Ruvo_Midi* midi = MakeMidi();
    AudioWrapper* player = MakePlayer(false);
    ASSERT_EQ(AudioWrapper::Instance(), player);
    ASSERT_NE(player->source(), nullptr);
    // Two seconds long, so that the later seek to 1.5 s is a valid position in the engine source
    // too.
    player->source()->clip(engine::AudioClip::Create("tone", std::vector<float>(kRate * 2, 0.1f), 1, kRate));

    enum class Backend { Midi, Native, Engine };
    struct Case {
        int option;
        bool useNative;
        Backend expected;
    } cases[] = {
        {4, true, Backend::Midi},
        {4, false, Backend::Midi},
        {0, true, Backend::Native},
        {3, false, Backend::Engine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option) + (c.useNative ? " native" : " engine"));
        impact.Value(c.option);
        native.Value(c.useNative);
        // Each row starts with all three back ends idle; otherwise sound left from the row before
        // could pass for the effect of Play.
        midi->Stop();
        player->source()->Stop();
        lib->calls.clear();
        lib->playing = false;

        player->Play();
        EXPECT_EQ(midi->IsPlaying(), c.expected == Backend::Midi);
        // Compares the whole list, so the native row also fails if Play sends anything besides the
        // one call.
        EXPECT_EQ(lib->calls == std::vector<std::string>{"Play"}, c.expected == Backend::Native);
        EXPECT_EQ(player->source()->isPlaying(), c.expected == Backend::Engine);
        // The recording library only notes Play and does not change its own flag, so the test sets
        // the answer that IsPlaying will ask for.
        lib->playing = c.expected == Backend::Native;
        EXPECT_TRUE(player->IsPlaying());

        player->Pause();
        EXPECT_FALSE(midi->IsPlaying());
        EXPECT_FALSE(player->source()->isPlaying());
        player->UnPause();
        EXPECT_EQ(midi->IsPlaying(), c.expected == Backend::Midi);
        EXPECT_EQ(player->source()->isPlaying(), c.expected == Backend::Engine);
        if (c.expected == Backend::Native) {
            EXPECT_EQ(lib->calls, (std::vector<std::string>{"Play", "Pause", "SetPlayPause 1"}));
        }

        // Position and volume go to the same back end.
        lib->calls.clear();
        // Native seeks are limited to the song's length, so the length must lie above 1.5 for that
        // value to arrive unchanged.
        lib->duration = 60;
        player->time(1.5f);
        player->volume(0.5f);
        // True only if both position and volume arrived. For the chosen back end both are
        // required; for the others it is enough that one of them did not.
        EXPECT_EQ(midi->time() == 1.5f && midi->volume() == 0.5f, c.expected == Backend::Midi);
        EXPECT_EQ(lib->calls == (std::vector<std::string>{"Seek 1.5", "SetVolume 0.5"}),
                  c.expected == Backend::Native);
        EXPECT_EQ(player->source()->time() == 1.5f && player->source()->volume() == 0.5f,
                  c.expected == Backend::Engine);
        EXPECT_FLOAT_EQ(player->time(), 1.5f);
        EXPECT_FLOAT_EQ(player->volume(), 0.5f);
        // The player passes the volume to the chosen back end alone, so the other two are set
        // directly. A 0.5 left behind would blur the check in the next row.
        player->volume(1.0f);
        midi->volume(1.0f);
        player->source()->volume(1.0f);

        // Speed and pitch mode follow the native switch alone, even with the MIDI option.
        lib->calls.clear();
        player->speed(2.0f);
        EXPECT_EQ(lib->calls == std::vector<std::string>{"SetPlayingSpeed 2"}, c.useNative);
        // With the native switch on, the engine source must keep its normal pitch of 1, even in
        // the row where MIDI plays the music.
        EXPECT_FLOAT_EQ(player->source()->pitch(), c.useNative ? 1.0f : 2.0f);
        EXPECT_FLOAT_EQ(player->speed(), 2.0f);
        // Back to normal before the next row, which expects its own change to 2 to be sent or
        // applied afresh.
        player->speed(1.0f);

        lib->calls.clear();
        player->Stop();
        EXPECT_FALSE(midi->IsPlaying());
        EXPECT_FALSE(player->source()->isPlaying());
        EXPECT_TRUE(lib->calls.empty()) << "the native library has no stop";
        if (c.expected != Backend::Native) {
            EXPECT_FLOAT_EQ(player->time(), 0.0f) << "stopped means back to the start";
        }
    }
}

// Looks at the exact text of what is sent, and at which reads come from the player's own cached
// position instead of the library.
TEST_F(AudioWrapperTest, NativeBackEndCachesThePositionAndSendsOnlyWhatChanged) {
    AudioWrapper* player = MakePlayer(true, true);
    EXPECT_EQ(lib->Calls("SetLogFunc").size(), 1u) << "verbose logging was asked for";
    EXPECT_EQ(lib->calls.back(), "Init2 44100 512") << "the manual device's format";

    lib->duration = 100;
    for (int i = 0; i < 10; ++i)
        engine::Time::BeginFrame();
    lib->position = 12.0f;
    EXPECT_FLOAT_EQ(player->time(), 12.0f);
    // No frame begins between the two reads, so time() still gives 12.0 although the library has
    // already moved on to 12.01.
    lib->position = 12.01f;
    EXPECT_FLOAT_EQ(player->time(), 12.0f) << "cached within 0.1 s";
    EXPECT_FLOAT_EQ(player->nativeTime(), 12.01f) << "the fresh position asks";

    lib->calls.clear();
    // Sends "Seek 100", cut from 140 by the length. The recording library's position stays at
    // 12.01, so the 100 read back can only come from the player's cache.
    player->time(140.0f);
    EXPECT_FLOAT_EQ(player->time(), 100.0f) << "a seek past the end lands on the end, read back at once";
    player->CacheSeek(30.0f);
    EXPECT_FLOAT_EQ(player->time(), 30.0f);
    player->volume(0.5f);
    // Differs from the volume already sent by only 0.0004 and must not cause a second SetVolume.
    player->volume(0.5004f);
    // Half speed leaves no call in the list below, and the speed still reads 1 at the end.
    player->speed(0.5f);
    player->preservePitch(true);
    EXPECT_TRUE(player->preservePitch());
    player->Stop(); // the native back end has no stop
    EXPECT_EQ(lib->calls,
              (std::vector<std::string>{"Seek 100", "Seek 30", "SetVolume 0.5", "SetPreservePitch 1"}));
    EXPECT_FLOAT_EQ(player->speed(), 1.0f);
}

// Follows one clip through its whole life by position. Each expected time is the sum of the
// seconds rendered while playing, so the steps depend on one another and cannot be reordered
// freely.
TEST_F(AudioWrapperTest, EngineBackEndPlaysPausesAndSeeksTheDecodedFile) {
    AudioWrapper* player = MakePlayer(false);
    EXPECT_TRUE(lib->calls.empty()) << "the native library is left alone";
    const auto wav = audiotest::WriteToneWav(dataDir / "song.wav", 2.0f);
    auto clip = engine::AudioClip::Load(wav);
    ASSERT_TRUE(clip);
    player->source()->clip(clip);

    player->Play();
    EXPECT_GT(Render(0.5f), 0.2f);
    EXPECT_NEAR(player->time(), 0.5f, 0.01f);
    EXPECT_NEAR(player->nativeTime(), 0.5f, 0.01f);

    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_LT(Render(0.25f), 1e-4f) << "paused is silent";
    EXPECT_NEAR(player->time(), 0.5f, 0.01f);
    player->UnPause();
    EXPECT_GT(Render(0.25f), 0.2f);
    // 0.5 s before the pause plus 0.25 s after it; the quarter second rendered while paused does
    // not count.
    EXPECT_NEAR(player->time(), 0.75f, 0.01f);

    player->time(1.5f);
    EXPECT_NEAR(player->time(), 1.5f, 0.01f);
    player->CacheSeek(0.1f);
    EXPECT_NEAR(player->time(), 1.5f, 0.01f) << "cache-seek does not touch the engine source";
    EXPECT_TRUE(player->preservePitch());
    player->preservePitch(false);
    EXPECT_TRUE(player->preservePitch()) << "the engine source cannot keep the pitch, so it always says so";

    player->speed(2.0f); // faster and higher
    Render(0.1f);
    // 0.1 s of output at double speed uses up 0.2 s of the clip: 1.5 + 0.2 = 1.7.
    EXPECT_NEAR(player->time(), 1.7f, 0.01f);
    player->volume(0.0f);
    // The clip would reach about 1.9 s of its 2 s here, so the silence comes from the volume and
    // not from the end of the clip.
    EXPECT_LT(Render(0.1f), 1e-4f);

    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_LT(Render(0.1f), 1e-4f);
}

// The object is active when the component is added, so the player wakes with both option pointers
// still unset and has to fill them in itself.
TEST_F(AudioWrapperTest, AnUnwiredPlayerTakesTheCatalogueAssetsAndASecondOneRemovesItself) {
    auto* player = engine::GameObject::Create("music player")->AddComponent<AudioWrapper>();
    ASSERT_NE(player->musicImpactOption, nullptr);
    ASSERT_NE(player->_useNativeAudio, nullptr);
    EXPECT_EQ(player->musicImpactOption->name(), AudioWrapper::MUSIC_IMPACT_ASSET);
    EXPECT_EQ(player->_useNativeAudio->name(), AudioWrapper::NATIVE_AUDIO_ASSET);
    // The catalogue asset decides the back end here, so the expected number of initialisations is
    // read from the player instead of being fixed.
    EXPECT_EQ(lib->Calls("Init2").size(), player->useNativeAudio() ? 1u : 0u);

    MakePlayer(false);
    EXPECT_EQ(AudioWrapper::Instance(), player);
}

} // namespace
