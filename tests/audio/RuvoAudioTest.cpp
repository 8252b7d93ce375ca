// Sound effects: the two groups, lookups by id with their warnings, and what reaches the output.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "audio/Ruvo_Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/FreshRuntime.h"

namespace {

constexpr int kRate = 44100;

// A clip of constant level: what the output holds tells which clips sound at once.
Ruvo_Audio::Clip Level(const std::string& name, float level, float seconds = 0.2f) {
    // Mono samples at the device's rate: 0.2 s makes 8820 of them, all at the same level, so
    // levels of overlapping clips simply add up in the output.
    return engine::AudioClip::Create(name, std::vector<float>(size_t(seconds * kRate), level), 1, kRate);
}

// Opens the device by hand, so clips advance only when a test renders and the level at a given
// moment is predictable.
class RuvoAudioTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::AudioDevice::OpenManual(kRate, 512);
    }
    void TearDown() override {
        engine::AudioDevice::Close();
        FreshRuntime::TearDown();
    }
    // The component is added to an active object and its groups are filled afterwards, so the
    // lists must be complete before the first lookup builds the id map and before the first engine
    // step starts the music. Only the music group is set to loop.
    Ruvo_Audio* Make(std::vector<Ruvo_Audio::Audio> fxList, std::vector<Ruvo_Audio::Audio> musicList) {
        auto* object = engine::GameObject::Create("audio");
        auto* audio = object->AddComponent<Ruvo_Audio>();
        audio->fx.id = "fx";
        audio->fx.list = std::move(fxList);
        audio->music.id = "music";
        audio->music.loop = true;
        audio->music.list = std::move(musicList);
        return audio;
    }
    // The first output sample of the next block (channel 0).
    float NextLevel() {
        std::vector<float> out(size_t(256) * engine::AudioDevice::Channels());
        engine::AudioDevice::Render(out.data(), 256);
        // Index 128 times the channel count is channel 0 of frame 128, the middle of the block.
        // Each call also moves playback on by 256 frames.
        return out[out.size() / 2];
    }
};

// Uses levels whose sums are distinct, so one output sample shows which clips are sounding. The
// theme has level 0 and adds nothing while it plays.
TEST_F(RuvoAudioTest, EffectsOverlapAndTheLoopGroupReplacesItsClip) {
    auto* audio = Make({{"land", Level("land", 0.25f)}, {"diamond", Level("diamond", 0.125f)}},
                       {{"theme", Level("theme", 0.0f, 1.0f)}});
    engine::Engine::Step(); // before the first frame the music group plays one of its clips
    EXPECT_TRUE(audio->music.source->isPlaying());

    Ruvo_Audio::Play("land");
    Ruvo_Audio::Play("land");
    Ruvo_Audio::Play("diamond");
    // 0.25 + 0.25 + 0.125 = 0.625; a second landing that cut off the first would leave 0.375.
    EXPECT_NEAR(NextLevel(), 0.625f, 1e-3) << "two landings and a diamond sound together";

    Ruvo_Audio::PlayMusic(Level("loop-a", 0.5f, 1.0f));
    Ruvo_Audio::PlayMusic(Level("loop-b", 0.0625f, 1.0f));
    // Renders 22050 frames, half a second, which outlasts the 0.2 s effects. Only music can be
    // left in the next reading.
    engine::AudioDevice::Render(std::vector<float>(size_t(kRate) * engine::AudioDevice::Channels()).data(),
                                kRate / 2);
    // If both loops were sounding, this would read 0.5625.
    EXPECT_NEAR(NextLevel(), 0.0625f, 1e-3) << "the music group plays one clip at a time";
    EXPECT_TRUE(audio->music.source->loop());
    Ruvo_Audio::StopMusic();
    EXPECT_FALSE(audio->music.source->isPlaying());
}

// Play by id asks the fx group first and the music group after it, so an id found only in music
// still leaves one warning from fx. The third warning comes only when both have failed.
TEST_F(RuvoAudioTest, LookupsWarnWithTheGroupsName) {
    auto* audio = Make({{"land", Level("land", 0.25f)}, {"land", Level("land-2", 0.5f)}},
                       {{"theme", Level("theme", 0.1f)}});
    struct Case {
        const char* id;
        std::vector<std::string> warnings;
    } cases[] = {
        {"nowhere",
         {"AudioGroup ~ fx .Play() > error - Audio id <nowhere> not found!",
          "AudioGroup ~ music .Play() > error - Audio id <nowhere> not found!",
          "No FX or Music with id <nowhere> "}},
        {"theme", {"AudioGroup ~ fx .Play() > error - Audio id <theme> not found!"}},
        {"land", {}},
    };
    // The rows share one audio object, so the duplicate is reported in the first row alone and has
    // to be taken off before that row's own warnings are compared.
    bool firstLookup = true;
    for (const Case& c : cases) {
        engine::LogCapture capture;
        Ruvo_Audio::Play(c.id);
        std::vector<std::string> warnings = capture.Warnings();
        if (firstLookup) {
            // The first lookup builds the map; the duplicate is reported once and the map still works.
            ASSERT_FALSE(warnings.empty());
            EXPECT_EQ(warnings.front(), "AudioGroup ~ fx .InitMap() > error - duplicated Audio id <land>");
            warnings.erase(warnings.begin());
            firstLookup = false;
        }
        EXPECT_EQ(warnings, c.warnings) << c.id;
    }
    EXPECT_EQ(audio->fx.GetClip("land", true)->name(), "land") << "the first clip of a duplicated id wins";

    // One capture covers all the calls below, so the final count of 1 belongs to TryPlay alone.
    engine::LogCapture capture;
    EXPECT_EQ(audio->fx.GetClip("nowhere", true), nullptr);
    EXPECT_FALSE(audio->fx.Play("nowhere"));
    EXPECT_TRUE(capture.Warnings().empty()) << "quiet lookups say nothing";
    EXPECT_FALSE(audio->fx.TryPlay("nowhere"));
    EXPECT_EQ(capture.Warnings().size(), 1u);
}

// Starts with no instance at all, where each of the four static calls logs the same single warning
// and does nothing else that the test has to undo.
TEST_F(RuvoAudioTest, PlayingWithoutClipSourceOrInstanceIsReported) {
    {
        engine::LogCapture capture;
        Ruvo_Audio::PlayFX(Level("x", 0.1f));
        Ruvo_Audio::PlayMusic(Level("x", 0.1f));
        Ruvo_Audio::StopMusic();
        Ruvo_Audio::Play("x");
        EXPECT_EQ(capture.Warnings(), std::vector<std::string>(4, "Ruvo_Audio not yet inited!"));
    }
    auto* audio = Make({}, {});
    // A group that belongs to no component has no source, while the fx group of the instance does
    // have one. That separates the missing source from the missing clip.
    Ruvo_Audio::AudioGroup loose;
    loose.id = "loose";
    engine::LogCapture capture;
    EXPECT_FALSE(audio->fx.PlayClip(nullptr));
    EXPECT_FALSE(loose.PlayClip(Level("x", 0.1f)));
    loose.PlayRandom(); // an empty list plays nothing
    EXPECT_EQ(capture.Warnings(),
              (std::vector<std::string>{"AudioGroup ~ fx .PlayClip() > error - clip is null!",
                                        "AudioGroup ~ loose .PlayClip() > error - AudioSource is null!"}));

    // A second instance removes itself; the first stays the one.
    auto* second = engine::GameObject::Create("audio-2")->AddComponent<Ruvo_Audio>();
    // Gives the engine a step to finish the removal. From here on the second pointer is only
    // compared, never dereferenced, as its component may no longer exist.
    engine::Engine::Step();
    EXPECT_EQ(Ruvo_Audio::Api(), audio);
    EXPECT_NE(Ruvo_Audio::Api(), second);
}

} // namespace
