// The audio-reactive decoration, fed by the mixer's real output: a tone swept through the
// bands the bars cover lifts the bar of the tone's band, and the beat rule of the followers.
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Ui.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/ChannelDebug.h"
#include "visuals/SpectrumKernel.h"
#include "visuals/SpectrumLight.h"
#include "visuals/SpectrumVis.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBars = 12;
// Bin k of the 2,048-sample transform is centred on k × rate / 2048 Hz.
constexpr double kBinHz = double(kRate) / 2048.0;

class SpectrumVisTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::AudioDevice::OpenManual(kRate, 512);
        // A sine at whatever frequency the test sets, through the mixer like any music.
        engine::AudioDevice::AddGenerator([this](const engine::AudioBlock& block) {
            const double hz = toneHz.load();
            for (int f = 0; f < block.frames; ++f) {
                const double t = double(block.firstFrame + uint64_t(f)) / block.sampleRate;
                const float v = float(0.5 * std::sin(2 * std::numbers::pi * hz * t));
                for (int c = 0; c < block.channels; ++c)
                    block.samples[f * block.channels + c] = v;
            }
        });
    }
    void TearDown() override {
        engine::AudioDevice::Close();
        FreshRuntime::TearDown();
    }
    // Plays the tone long enough to fill the analysed window, then lets the bars follow.
    void Hear(double hz, int frames) {
        toneHz = hz;
        std::vector<float> out(size_t(4096) * size_t(engine::AudioDevice::Channels()));
        engine::AudioDevice::Render(out.data(), 4096);
        engine::Engine::RunFrames(frames);
    }
    std::atomic<double> toneHz{0.0};
};

TEST_F(SpectrumVisTest, ASweptToneLiftsTheBarOfItsBand) {
    engine::GameObject* root = engine::GameObject::Create("Spectrum");
    root->AddComponent<SpectrumKernel>();
    auto* vis = root->AddComponent<SpectrumVis>();
    vis->stretchAxis = SpectrumVis::axisStrech::dyAndDz;
    vis->barColor = {0.2f, 0.3f, 0.4f, 1.0f};
    vis->currentChannel = SpectrumVis::channelColour::blue;
    for (int i = 0; i < kBars; ++i) {
        engine::GameObject* cube = engine::GameObject::Create("Bar", root);
        cube->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box();
        cube->AddComponent<engine::MeshRenderer>();
        vis->cubes.push_back(cube);
    }
    auto height = [&](int bar) { return vis->cubes[size_t(bar)]->transform().localScale().y; };
    auto tallest = [&] {
        int best = 0;
        for (int i = 1; i < kBars; ++i)
            if (height(i) > height(best)) best = i;
        return best;
    };
    // One bin a bar (as authored by default), then bands of 8 bins from bin 3 on.
    struct Cover {
        int firstBin, binsPerBar;
    };
    for (Cover cover : {Cover{0, 1}, Cover{3, 8}}) {
        vis->firstBin = cover.firstBin;
        vis->binsPerBar = cover.binsPerBar;
        for (int bar = 2; bar < kBars - 1; ++bar) {
            SCOPED_TRACE(testing::Message() << "bins per bar " << cover.binsPerBar << ", bar " << bar);
            const float before = height(bar);
            // The tone sits inside the bar's band, off its first bin.
            const int bin = cover.firstBin + bar * cover.binsPerBar + cover.binsPerBar / 2;
            Hear(bin * kBinHz, 30);
            const glm::vec3 scale = vis->cubes[size_t(bar)]->transform().localScale();
            EXPECT_EQ(tallest(), bar);
            EXPECT_GT(scale.y, before + 1.0f);
            EXPECT_FLOAT_EQ(scale.z, scale.y);
            EXPECT_FLOAT_EQ(scale.x, 1.0f); // dyAndDz leaves x alone
        }
        // The loud bar's material colour rose in blue only.
        const glm::vec4 c = vis->cubes[kBars - 2]->GetComponent<engine::MeshRenderer>()->material().color;
        EXPECT_FLOAT_EQ(c.x, 0.2f);
        EXPECT_GT(c.z, 0.4f + 1.0f);
        // Silence lets every bar sink back to nothing.
        Hear(0, 60);
        for (engine::GameObject* cube : vis->cubes)
            EXPECT_LT(cube->transform().localScale().y, 0.05f);
    }
}

TEST_F(SpectrumVisTest, FollowersCallABeatFromTheirBinAndSensitivity) {
    engine::GameObject* root = engine::GameObject::Create("Spectrum");
    root->AddComponent<SpectrumKernel>();
    // threshold 3, sensibility 0.15: 0.06 is a beat, 0.04 is not.
    SpectrumKernel::state().spects[4] = 0.06f;
    EXPECT_TRUE(SpectrumKernel::IsBeat(4, 0.15f));
    SpectrumKernel::state().spects[4] = 0.04f;
    EXPECT_FALSE(SpectrumKernel::IsBeat(4, 0.15f));
    EXPECT_FALSE(SpectrumKernel::IsBeat(5000, 0.0f) && SpectrumKernel::Bin(5000) != 0.0f);

    // The light flashes with a loud bin 4 (about 6 × 21.5 Hz away from anything else) and eases
    // back toward 1 when the sound stops.
    auto* light = root->AddComponent<engine::Light>();
    auto* follower = root->AddComponent<SpectrumLight>();
    Hear(4 * kBinHz, 1);
    const float flash = light->intensity;
    EXPECT_NEAR(flash, SpectrumKernel::Bin(4) * 3.0f * 3.0f, 1e-4f);
    EXPECT_GT(flash, 2.0f);
    Hear(0, 10);
    EXPECT_LT(light->intensity, flash);
    EXPECT_GT(light->intensity, 1.0f);
    EXPECT_EQ(follower->lt, light);
}

TEST_F(SpectrumVisTest, TheTuningOverlayPicksAChannelAndASensitivity) {
    engine::HeadlessInput input;
    engine::Input::SetSource(&input);
    engine::Engine::Step();
    engine::GameObject* root = engine::GameObject::Create("Spectrum");
    root->AddComponent<SpectrumKernel>();
    engine::GameObject* cube = engine::GameObject::Create("Cube");
    auto* tool = root->AddComponent<ChannelDebug>();
    tool->theObject = cube;
    engine::Engine::Step();

    ASSERT_TRUE(engine::Ui::Press("Channel 7"));
    EXPECT_EQ(tool->audioChannel, 7);
    EXPECT_EQ(tool->currentChannel, 7);
    engine::Engine::Step();
    auto colour = [](const char* name) {
        return engine::GameObject::Find(name)->GetComponent<engine::Image>()->color;
    };
    EXPECT_EQ(colour("Channel 7"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(colour("Channel 4"), glm::vec4(1, 1, 1, 1));
    engine::GameObject::Find("Sensibility")->GetComponent<engine::Slider>()->value(0.5f);
    EXPECT_FLOAT_EQ(tool->audioSensibility, 0.5f);

    // A loud bin 7 pulses the object; silence lets it ease back to its size.
    Hear(7 * kBinHz, 1);
    EXPECT_GT(cube->transform().localScale().x, 1.5f);
    Hear(0, 60);
    EXPECT_NEAR(cube->transform().localScale().x, 1.0f, 0.01f);
    // The overlay goes with the tool.
    engine::GameObject::Destroy(root);
    engine::Engine::Step();
    EXPECT_EQ(engine::GameObject::Find("Channel 7"), nullptr);
    engine::Input::SetSource(nullptr);
}

} // namespace
