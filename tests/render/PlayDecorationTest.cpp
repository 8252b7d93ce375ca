// The play scene's decoration in a drawn frame: the spectrum bars standing up to the music and
// the score in 3D digits, as the play scene builds them, over a whole run with its music.
#include <gtest/gtest.h>

#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "tests/render/TestDisplay.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/SpectrumVis.h"
#include "visuals/Text3D.h"

namespace {

using namespace engine;

class PlayDecorationTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        if (!display.Ensure()) GTEST_SKIP() << "No display can be made: " << display.error();
        WindowOptions options;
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

TEST_F(PlayDecorationTest, BarsFollowTheMusicAndTheScoreStandsInDigits) {
    std::optional<std::string> chart = Files::ReadAll(Resources::PathOf("content/sunrise_hop.bin"));
    ASSERT_TRUE(chart);
    HeadlessRunOptions run;
    run.chart.assign(chart->begin(), chart->end());
    run.bpm = 120;
    run.music = Resources::PathOf("content/sunrise_hop.mp3").string();
    run.maxFrames = 300;
    const auto picture = dataDir / "decoration.png";
    SpectrumVis* bars = nullptr;
    Text3D* score = nullptr;
    std::string scoreShown; // the scene goes with the run
    float playSince = -1, tallest = 0;
    bool asked = false;
    run.onFrame = [&](const PlayScene& scene, int64_t) {
        if (!bars) {
            PlaySceneLook::Apply(scene);
            bars = scene.camera->FindChild("SpectrumBars")->GetComponent<SpectrumVis>();
            score = scene.camera->FindChild("Score/Score3D")->GetComponent<Text3D>();
        }
        for (GameObject* bar : bars->cubes)
            tallest = std::max(tallest, bar->transform().localScale().y);
        if (playSince < 0 && scene.state->Value() == GameState::Play) playSince = Time::time();
        if (!asked && playSince >= 0 && Time::time() - playSince >= 2.0f) {
            Renderer::RequestScreenshot(picture);
            asked = true;
            scoreShown = score->Text();
        }
    };
    HeadlessRun::Play(run);
    if (const char* keep = std::getenv("ORBALO_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(picture, keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(asked) << "the run never played for two seconds";
    EXPECT_GT(tallest, 1.0f) << "no bar ever rose with the music";
    EXPECT_FALSE(scoreShown.empty());
    std::shared_ptr<Texture> shot = Texture::LoadPng(picture);
    ASSERT_TRUE(shot);
    // The digits stand white above the track, in the upper middle of the picture.
    const int w = shot->width, h = shot->height;
    int white = 0;
    for (int y = h / 12; y < h / 4; ++y)
        for (int x = w / 3; x < w * 2 / 3; ++x) {
            const std::uint8_t* p = &shot->pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            white += p[0] > 225 && p[1] > 225 && p[2] > 225;
        }
    EXPECT_GT(white, 100) << "no score digits in " << picture;
    // The look goes with the run's scene (the next run gets a scene of its own): nothing of it
    // stays behind to reach into the scene that has gone.
    for (int frame = 0; frame < 3; ++frame)
        engine::Engine::Step();
    for (const char* part : {"PlayLook", "PlayLabels", "PlayTheme"})
        EXPECT_EQ(GameObject::Find(part), nullptr) << part;
}

} // namespace
