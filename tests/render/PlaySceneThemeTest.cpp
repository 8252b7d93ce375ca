// The current theme on the play scene: it colours the spectrum bars, the crystals and spires
// beside the track and the ball, and again whenever it changes.
#include <gtest/gtest.h>

#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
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

} // namespace
