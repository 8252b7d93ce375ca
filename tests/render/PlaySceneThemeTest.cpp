// The play scene's look: the current theme colours the spectrum bars, the crystals and spires
// beside the track and the ball, again whenever it changes; the look goes with its scene.
#include <gtest/gtest.h>

#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Render.h"
#include "gameplay/BallControl.h"
#include "items/ThemeInfo.h"
#include "items/ThemeLook.h"
#include "tests/app/RunFixture.h"
#include "visuals/SpectrumVis.h"

namespace {

class PlaySceneThemeTest : public runtest::RunTest {};

TEST_F(PlaySceneThemeTest, ThemeColoursTheBarsTheSceneryAndTheBall) {
    PlayScene scene = PlayScene::Build(nullptr);
    PlaySceneLook::Apply(scene);
    auto* bars = scene.camera->FindChild("SpectrumBars")->GetComponent<SpectrumVis>();
    auto* scenery = scene.decor->children().front()->GetComponent<engine::MeshRenderer>();
    auto* current = AssetRegistry::Get<ThemeAsset>("theme.current");
    auto* ball = scene.ball->gameObject().FindChild("Body/Shape")->GetComponent<engine::MeshRenderer>();
    for (const ThemeInfo& theme : {ThemeInfo{"Nebula", 3}, ThemeInfo{"Dawn", 1}, ThemeInfo{"Harbor", 2}}) {
        current->Value(theme);
        const std::optional<ThemeLook> look = ThemeLook::Find(theme.name);
        ASSERT_TRUE(look);
        EXPECT_EQ(bars->barColor, look->bars) << theme.name;
        EXPECT_EQ(glm::vec3(scenery->sharedMaterial->color), glm::vec3(glm::mix(look->rim, look->fog, 0.45f)))
            << theme.name;
        EXPECT_EQ(ball->sharedMaterial->color, look->ball) << theme.name;
    }
    scene.Destroy();
}

// Each run has a play scene of its own: what the look added of its own (the sun, the labels, the
// upkeep that reads the scene, the theme's dressing) goes with it, so nothing of one run lights,
// labels or reads the next.
TEST_F(PlaySceneThemeTest, TheLookGoesWithItsScene) {
    const char* added[] = {"Sun", "PlayLabels", "PlayLook", "PlayTheme"};
    for (int run = 0; run < 2; ++run) {
        PlayScene scene = PlayScene::Build(nullptr);
        PlaySceneLook::Apply(scene);
        engine::Engine::Step();
        for (const char* name : added)
            EXPECT_NE(engine::GameObject::Find(name), nullptr) << name;
        scene.Destroy();
        engine::Engine::Step();
        for (const char* name : added)
            EXPECT_EQ(engine::GameObject::Find(name), nullptr) << name << " outlived run " << run;
    }
}

} // namespace
