// Components whose scene references were left empty: they run their frames, react to the game
// state and to input without touching anything they do not have.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/DecorPool.h"
#include "gameplay/DiamondControl.h"
#include "gameplay/DiamondControl2.h"
#include "gameplay/DragInput.h"
#include "gameplay/GenMesh.h"
#include "gameplay/ScoreControl.h"
#include "gameplay/SetPosition.h"
#include "tests/support/FreshRuntime.h"

namespace {

class MissingReferencesTest : public testsupport::FreshRuntime {};

TEST_F(MissingReferencesTest, EmptyReferencesChangeNothing) {
    engine::HeadlessInput input;
    engine::Input::SetSource(&input);
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    engine::GameObject* object = engine::GameObject::Create("Bare");
    const glm::vec3 start(1, 2, 3);
    object->transform().position(start);
    auto* camera = object->AddComponent<CameraFollow>();
    object->AddComponent<SetPosition>();
    object->AddComponent<DragInput>();
    object->AddComponent<ScoreControl>();
    object->AddComponent<DecorPool>();
    object->AddComponent<GenMesh>();
    auto* diamond = object->AddComponent<DiamondControl2>();
    object->AddComponent<DiamondControl>();

    engine::LogCapture capture;
    for (GameState s : {GameState::Tutorial, GameState::Play, GameState::Revive, GameState::End}) {
        state->Value(s);
        input.Press({100, 100});
        engine::Engine::Step();
        input.MoveTo({300, 100});
        engine::Engine::Step();
        input.Release();
        engine::Engine::Step();
    }
    camera->ForceUpdateFollow();
    diamond->CollectDiamond();                                // not on a platform: nothing to collect
    EXPECT_TRUE(DiamondControl::AddTo(&object->transform())); // no diamond object: only the holder
    DiamondControl::Api()->CollectDiamond();                  // counts nothing: no counter given
    EXPECT_EQ(object->transform().position(), start);
    EXPECT_TRUE(capture.Errors().empty());
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{"count diamond == null"});
    engine::Input::SetSource(nullptr);
}

} // namespace
