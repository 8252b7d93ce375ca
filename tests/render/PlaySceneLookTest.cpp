// The play scene on screen: a whole-run harness (simulated clock, the bot steering) draws
// through the OpenGL renderer into a window on a display made for the test, and a picture taken
// a second into the run shows the ball where the camera looks.
#include <gtest/gtest.h>

#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "catalog/PlayerDataAsset.h"
#include <glm/common.hpp>

#include "engine/Files.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "items/PlayerDataItems.h"
#include "items/ThemeLook.h"
#include "tests/render/TestDisplay.h"
#include "tests/support/FreshRuntime.h"

namespace {

using namespace engine;

class PlaySceneLookTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        if (!display.Ensure()) GTEST_SKIP() << "No display can be made: " << display.error();
        WindowOptions options;
        // The run's input reports a 1080x1920 screen: the window keeps its proportions.
        options.width = 270;
        options.height = 480;
        options.vsync = false;
        if (!window.Open(options)) GTEST_SKIP() << "No OpenGL 3.3 window: " << window.error();
        auto renderer = GlRenderer::Create(window);
        ASSERT_TRUE(renderer);
        Renderer::Install(std::move(renderer));
        AssetRegistry::Load();
    }
    void TearDown() override {
        Renderer::Uninstall();
        window.Close();
        FreshRuntime::TearDown();
    }
    VirtualDisplay& display = TestDisplay();
    Window window;
};

TEST_F(PlaySceneLookTest, ASecondIntoTheRunTheBallIsWhereTheCameraLooks) {
    std::optional<std::string> chart = Files::ReadAll(Resources::PathOf("content/sunrise_hop.bin"));
    ASSERT_TRUE(chart);
    HeadlessRunOptions run;
    run.chart.assign(chart->begin(), chart->end());
    run.bpm = 120;
    run.silent = true;
    run.maxFrames = 240;
    const auto picture = dataDir / "play.png";
    bool dressed = false;
    float playSince = -1;
    bool asked = false;
    run.onFrame = [&](const PlayScene& scene, int64_t) {
        if (!dressed) {
            PlaySceneLook::Apply(scene);
            dressed = true;
        }
        if (playSince < 0 && scene.state->Value() == GameState::Play) playSince = Time::time();
        if (!asked && playSince >= 0 && Time::time() - playSince >= 1.0f) {
            Renderer::RequestScreenshot(picture);
            asked = true;
        }
    };
    HeadlessRun::Play(run);
    if (const char* keep = std::getenv("ORBALO_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(picture, keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(asked) << "the run never played for a second";
    std::shared_ptr<Texture> shot = Texture::LoadPng(picture);
    ASSERT_TRUE(shot);
    const int w = shot->width, h = shot->height;
    auto at = [&](int x, int y) { return &shot->pixels[(static_cast<std::size_t>(y) * w + x) * 4]; };
    // Not blank: the picture holds many colours, not one fill.
    int changes = 0;
    for (int y = 1; y < h; ++y)
        changes +=
            std::abs(at(w / 2, y)[0] - at(w / 2, y - 1)[0]) + std::abs(at(w / 2, y)[2] - at(w / 2, y - 1)[2]);
    EXPECT_GT(changes, 200);
    // The ball's colour (a lit yellow) near the middle, where the camera follows it.
    int ball = 0;
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            const std::uint8_t* p = at(x, y);
            ball += p[0] > 170 && p[1] > 120 && p[2] < 90;
        }
    EXPECT_GT(ball, 40) << "no ball-coloured pixels near the middle of " << picture;
}

// The shop's pick on screen: Dawn, then Nebula bought with diamonds and selected; each picture
// shows that theme's sky at the top and many pixels of its platform colour.
TEST_F(PlaySceneLookTest, BuyingAndSelectingAThemeChangesTheSkyAndThePlatforms) {
    std::optional<std::string> chart = Files::ReadAll(Resources::PathOf("content/sunrise_hop.bin"));
    ASSERT_TRUE(chart);
    auto* items = AssetRegistry::Get<PlayerDataItems>("player.items");
    auto* player = AssetRegistry::Get<PlayerDataAsset>("player.data");
    ASSERT_TRUE(items && player);
    HeadlessRunOptions run;
    run.chart.assign(chart->begin(), chart->end());
    run.bpm = 120;
    run.silent = true;
    run.maxFrames = 150;
    const std::string themes[] = {"Dawn", "Nebula"};
    int frame = 0;
    run.onFrame = [&](const PlayScene& scene, int64_t) {
        if (frame == 0) PlaySceneLook::Apply(scene);
        if (frame == 40) {
            items->GetThemeSelectedCount(); // the shop's first look owns the free themes
            items->SetSelected(1, true);
        }
        if (frame == 90) {
            player->OnDiamondChanged(300);
            items->BuyItem(3, [&](bool owned) {
                if (owned) items->SetSelected(3, true);
            });
        }
        if (frame == 45 || frame == 95) Renderer::RequestScreenshot(dataDir / (themes[frame / 90] + ".png"));
        ++frame;
    };
    HeadlessRun::Play(run);
    EXPECT_EQ(player->Data().Diamond(), 0);
    for (const std::string& name : themes) {
        const std::filesystem::path picture = dataDir / (name + ".png");
        if (const char* keep = std::getenv("ORBALO_KEEP_SCREENSHOT"))
            std::filesystem::copy_file(
                picture, std::filesystem::path(keep).replace_extension().string() + "_" + name + ".png",
                std::filesystem::copy_options::overwrite_existing);
        std::shared_ptr<Texture> shot = Texture::LoadPng(picture);
        ASSERT_TRUE(shot) << name;
        const std::optional<ThemeLook> look = ThemeLook::Find(name);
        ASSERT_TRUE(look);
        const int w = shot->width, h = shot->height;
        auto at = [&](int x, int y) { return &shot->pixels[(static_cast<std::size_t>(y) * w + x) * 4]; };
        auto near = [](const std::uint8_t* p, glm::vec4 colour, float tolerance) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] / 255.0f - colour[c]) > tolerance) return false;
            return true;
        };
        // The sky's top row (a label may cover a corner: the middle is free).
        EXPECT_TRUE(near(at(w / 2, 0), look->top, 0.06f))
            << name << ": sky " << int(at(w / 2, 0)[0]) << "," << int(at(w / 2, 0)[1]) << ","
            << int(at(w / 2, 0)[2]);
        // Lit platform tops: the platform colour brightened by the sun, each channel capped.
        int platform = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool lit = false;
                for (float gain = 1.0f; gain <= 2.0f && !lit; gain += 0.05f)
                    lit = near(at(x, y), glm::min(look->platform * gain, glm::vec4(1.0f)), 0.04f);
                platform += lit;
            }
        EXPECT_GT(platform, 40) << name << ": too few platform-coloured pixels in " << picture;
    }
}

} // namespace
