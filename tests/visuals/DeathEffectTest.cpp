// The ball's death as the player sees it: shards and "Miss" where it went under, the body dropping
// away and shrinking through the revive offer, put back when the ball waits on its platform again;
// a second death replays the same objects.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/ParticleBurst.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/DeathEffect.h"
#include "visuals/PlayVisuals.h"

namespace {

class DeathEffectTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        state = AssetRegistry::Get<GameStateAsset>("game.state");
        ball = engine::GameObject::Create("Ball");
        ball->transform().position({2.0f, -3.0f, 40.0f});
        body = engine::GameObject::Create("Body", ball);
        death = BuildDeathEffect(*ball, body->transform(), PlayVisualsLook::Load(), state);
        state->Value(GameState::Play);
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::Step();
    }
    GameStateAsset* state = nullptr;
    engine::GameObject* ball = nullptr;
    engine::GameObject* body = nullptr;
    DeathEffect* death = nullptr;
};

TEST_F(DeathEffectTest, ADeathBurstsWhereTheBallWentUnderAndTheBodyComesBackForTheRevive) {
    for (int deathCount = 1; deathCount <= 2; ++deathCount) {
        SCOPED_TRACE(deathCount);
        state->Value(GameState::Die);
        Frames(1);
        EXPECT_GT(death->burst->aliveCount(), 0);
        EXPECT_EQ(death->burst->transform().position(), ball->transform().position());
        EXPECT_TRUE(death->cue->activeSelf());
        Frames(30);
        state->Value(GameState::Revive); // the offer keeps the ball gone
        Frames(60);
        EXPECT_TRUE(death->Falling());
        EXPECT_LT(body->transform().localPosition().y, -1.0f);
        EXPECT_LT(body->transform().localScale().x, 0.1f);
        EXPECT_EQ(death->burst->aliveCount(), 0);
        state->Value(GameState::WaitForRevive);
        EXPECT_FALSE(death->Falling());
        EXPECT_EQ(body->transform().localPosition(), glm::vec3(0.0f));
        EXPECT_EQ(body->transform().localScale(), glm::vec3(1.0f));
        state->Value(GameState::Continue);
        state->Value(GameState::Play);
        Frames(2);
    }
    // A run that ends after its last revive leaves the ball gone on the result; the next run's
    // pre-run screen puts it back.
    state->Value(GameState::Die);
    Frames(40);
    state->Value(GameState::End);
    EXPECT_TRUE(death->Falling());
    state->Value(GameState::LoadSong);
    EXPECT_EQ(body->transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(death->burst->gameObject().parent(), &death->gameObject()); // the same objects each time
}

} // namespace
