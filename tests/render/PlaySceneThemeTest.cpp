// The current theme on the play scene: the decoration gems ride a ring of world tiles that
// drifts past on its own on the menu and follows the ball during a run; the theme colours the
// spectrum bars and the scenery; a theme left without its decorations shows no gem.
#include <gtest/gtest.h>

#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "app/PlaySceneLook.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Render.h"
#include "gameplay/BallControl.h"
#include "items/ThemeInfo.h"
#include "items/ThemeLook.h"
#include "tests/app/RunFixture.h"
#include "visuals/SpectrumVis.h"

namespace {

class PlaySceneThemeTest : public runtest::RunTest {
protected:
    static engine::GameObject* Ring() { return engine::GameObject::Find("Decorations"); }
    static std::vector<engine::GameObject*> Tiles() {
        std::vector<engine::GameObject*> tiles;
        for (engine::GameObject* child : Ring()->children())
            if (child->name() == "DecorationTile") tiles.push_back(child);
        return tiles;
    }
    static int GemsShown() {
        int shown = 0;
        for (engine::GameObject* tile : Tiles())
            shown += tile->FindChild("Decoration")->activeSelf() ? 1 : 0;
        return shown;
    }
};

TEST_F(PlaySceneThemeTest, TheDecorationsDriftOnTheMenuAndComeBackWhenItCloses) {
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    state->Value(GameState::Menu);
    PlayScene scene = PlayScene::Build(nullptr);
    PlaySceneLook::Apply(scene);
    ASSERT_NE(Ring(), nullptr);
    const float speed = ValueOf(AssetRegistry::Get<FloatAsset>("menu.scroll.speed"));
    ASSERT_GT(speed, 0.0f);

    engine::Engine::RunFrames(240); // four seconds
    const float drifted = -4.0f * speed;
    EXPECT_NEAR(Ring()->transform().position().z, drifted, 1e-2f);
    // The tiles were handed on as the ring moved back: none is left more than a tile behind
    // where the ring started, and together they still reach far ahead of it.
    float nearest = 1e9f, farthest = -1e9f;
    for (engine::GameObject* tile : Tiles()) {
        nearest = std::min(nearest, tile->transform().position().z);
        farthest = std::max(farthest, tile->transform().position().z);
    }
    EXPECT_GT(nearest, -12.0f - 0.5f);
    EXPECT_GT(farthest, 60.0f);

    // Leaving the menu puts the ring back where it started, and there it stays.
    state->Value(GameState::LoadSong);
    EXPECT_EQ(Ring()->transform().position(), glm::vec3(0.0f));
    engine::Engine::RunFrames(30);
    EXPECT_EQ(Ring()->transform().position(), glm::vec3(0.0f));
    scene.Destroy();
}

TEST_F(PlaySceneThemeTest, DuringTheRunTheRingStaysAndItsTilesFollowTheBall) {
    HeadlessRunOptions options = runtest::ShippedSong("sunrise_hop", 120, false);
    ASSERT_FALSE(options.chart.empty());
    options.maxFrames = 900;
    int played = 0;
    options.onFrame = [&](const PlayScene& scene, int64_t frame) {
        if (frame == 0) PlaySceneLook::Apply(scene);
        if (scene.state->Value() != GameState::Play) return;
        ++played;
        ASSERT_EQ(Ring()->transform().position(), glm::vec3(0.0f)) << frame;
        const float ballZ = scene.ball->transform().position().z;
        float farthest = -1e9f;
        for (engine::GameObject* tile : Tiles()) {
            const float z = tile->transform().position().z;
            EXPECT_GT(z, ballZ - 24.5f) << "left behind the ball at frame " << frame;
            farthest = std::max(farthest, z);
        }
        EXPECT_GT(farthest, ballZ + 60.0f) << frame;
    };
    HeadlessRun::Play(options);
    EXPECT_GT(played, 300);
}

TEST_F(PlaySceneThemeTest, ThemeColoursTheBarsAndTheSceneryAndItsGemsGoWhenTheOptionSaysSo) {
    PlayScene scene = PlayScene::Build(nullptr);
    PlaySceneLook::Apply(scene);
    auto* bars = scene.camera->FindChild("SpectrumBars")->GetComponent<SpectrumVis>();
    auto* scenery = scene.decor->children().front()->GetComponent<engine::MeshRenderer>();
    auto* hidden = AssetRegistry::Get<BoolAsset>("theme.environments.hidden");
    auto* current = AssetRegistry::Get<ThemeAsset>("theme.current");
    struct Case {
        ThemeInfo theme;
        bool hidden;
        int gems;
    };
    for (const Case& c :
         {Case{{"Nebula", 3}, false, 5}, Case{{"Dawn", 1}, false, 3}, Case{{"Dawn", 1}, true, 0},
          Case{{"Harbor", 2}, true, 0}, Case{{"Harbor", 2}, false, 4}}) {
        current->Value(c.theme);
        hidden->Value(c.hidden);
        const std::optional<ThemeLook> look = ThemeLook::Find(c.theme.name);
        ASSERT_TRUE(look);
        EXPECT_EQ(GemsShown(), c.gems) << c.theme.name << " hidden " << c.hidden;
        EXPECT_EQ(bars->barColor, look->bars) << c.theme.name;
        EXPECT_EQ(glm::vec3(scenery->sharedMaterial->color), glm::vec3(glm::mix(look->rim, look->fog, 0.45f)))
            << c.theme.name;
    }
    scene.Destroy();
}

} // namespace
