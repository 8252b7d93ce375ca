// The play camera and the value-driven position: the height rule, easing per frame, the snap on
// some game states, and axes driven by shared values. Driven by the simulated clock.
#include <gtest/gtest.h>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/SetPosition.h"
#include "tests/support/FreshRuntime.h"

namespace {

class CameraTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        state = AssetRegistry::Get<GameStateAsset>("game.state");
        ball = engine::GameObject::Create("Ball");
        engine::GameObject* object = engine::GameObject::Create("Camera");
        object->SetActive(false);
        camera = object->AddComponent<CameraFollow>();
        camera->player = ball;
        camera->state = state;
        camera->offset_y.constValue = 3;
        camera->offset_y2.constValue = 1;
        camera->offset_z.constValue = -6;
        camera->factor_x.constValue = 0.5f;
        camera->factor_y.constValue = 0.2f;
        camera->lockRotation = true;
    }
    glm::vec3 Position() const { return camera->transform().position(); }

    GameStateAsset* state = nullptr;
    engine::GameObject* ball = nullptr;
    CameraFollow* camera = nullptr;
};

TEST_F(CameraTest, HeightFactorGrowsFromMinHToFiveAboveIt) {
    struct Case {
        float height, factor;
    };
    for (const Case& c :
         {Case{1.0f, 0.2f}, Case{2.0f, 0.1f}, Case{4.5f, 0.55f}, Case{7.0f, 1.0f}, Case{30.0f, 1.0f}})
        EXPECT_NEAR(camera->HeightFactor(c.height), c.factor, 1e-6f) << c.height;
}

TEST_F(CameraTest, TheCameraSnapsWhenEnabledThenEasesTowardItsTarget) {
    ball->transform().position({2, 1, 10});
    camera->gameObject().SetActive(true);
    EXPECT_EQ(Position(), glm::vec3(0.0f)); // the snap is a delayed call, not immediate
    engine::Engine::Step();
    // 0.5 × 2, 0.2 × 1 + 3 + 1, 10 − 6 (the snap uses factor_y, not the height rule).
    EXPECT_NEAR(glm::distance(Position(), glm::vec3(1, 4.2f, 4)), 0.0f, 1e-4f);

    // follow_easing 5 at 1/60 s: one twelfth of the way per frame.
    camera->follow_easing.constValue = 5;
    ball->transform().position({2, 1, 22});
    engine::Engine::Step();
    EXPECT_NEAR(Position().z, 4 + 12.0f / 12.0f, 1e-4f);
    EXPECT_NEAR(Position().x, 1.0f, 1e-4f);

    // Ignored axes keep the camera's own value.
    camera->ignoreX = true;
    ball->transform().position({40, 1, 22});
    engine::Engine::Step();
    EXPECT_NEAR(Position().x, 1.0f, 1e-4f);

    // On Revive it jumps onto the target, ignoring nothing but easing.
    state->Value(GameState::Revive);
    engine::Engine::Step();
    EXPECT_NEAR(glm::distance(Position(), glm::vec3(20, 4.2f, 16)), 0.0f, 1e-3f);
    state->Value(GameState::Play);
    glm::vec3 before = Position();
    camera->follow = false;
    ball->transform().position({0, 0, 100});
    engine::Engine::RunFrames(3);
    EXPECT_EQ(Position(), before);
}

TEST_F(CameraTest, TheCameraTurnsTowardTheBall) {
    camera->lockRotation = false;
    camera->rotate_easing.constValue = 1000; // a full turn within one frame
    camera->follow_easing.constValue = 0;
    ball->transform().position({3, 0, 10});
    camera->gameObject().SetActive(true);
    engine::Engine::RunFrames(2);
    const glm::vec3 toBall = glm::normalize(ball->transform().position() - Position());
    EXPECT_GT(glm::dot(camera->transform().forward(), toBall), 0.9999f);
}

TEST_F(CameraTest, SetPositionDrivesOnlyTheAxesWithValues) {
    auto* z = AssetRegistry::Create<FloatAsset>("test.ball.z");
    engine::GameObject* sky = engine::GameObject::Create("Sky");
    sky->transform().position({4, 7, 1});
    auto* follow = sky->AddComponent<SetPosition>();
    follow->z = z;
    follow->offsetZ.constValue = 30;
    follow->multiplierZ.constValue = 0.5f;
    engine::Engine::Step();                  // captures x and y
    sky->transform().position({-1, -1, -1}); // moved by someone else: x and y return
    z->Value(10);
    engine::Engine::Step();
    EXPECT_EQ(sky->transform().position(), glm::vec3(4, 7, 35));

    // Local mode moves a chosen target inside its parent.
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform().position({100, 0, 0});
    engine::GameObject* child = engine::GameObject::Create("Child", parent);
    auto* local = sky->AddComponent<SetPosition>();
    local->target = &child->transform();
    local->local = true;
    local->x = z;
    engine::Engine::Step();
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(10, 0, 0));
    EXPECT_EQ(child->transform().position(), glm::vec3(110, 0, 0));
}

} // namespace
