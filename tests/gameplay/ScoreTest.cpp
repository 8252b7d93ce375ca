// The run's score: points per counted hit while playing, counted once however often play comes
// back, reset on the pre-run screens, stopped at the end.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "engine/GameObject.h"
#include "gameplay/ScoreControl.h"
#include "tests/support/FreshRuntime.h"

namespace {

class ScoreTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        state = AssetRegistry::Get<GameStateAsset>("game.state");
        engine::GameObject* holder = engine::GameObject::Create("Score");
        holder->SetActive(false);
        score = holder->AddComponent<ScoreControl>();
        score->state = state;
        score->perfectNoteScore = AssetRegistry::Create<IntAsset>("test.score.perfect");
        score->normalNoteScore = AssetRegistry::Create<IntAsset>("test.score.normal");
        score->perfectNoteCount = AssetRegistry::Create<IntAsset>("test.count.perfect");
        score->normalNoteCount = AssetRegistry::Create<IntAsset>("test.count.normal");
        score->currentScore = AssetRegistry::Create<IntAsset>("test.score");
        score->perfectNoteScore->Value(3);
        score->normalNoteScore->Value(1);
        holder->SetActive(true);
    }
    // A platform counts one hit.
    void Hit(bool perfect) {
        IntAsset* count = perfect ? score->perfectNoteCount : score->normalNoteCount;
        count->Value(count->Value() + 1);
    }
    int Score() const { return score->currentScore->Value(); }

    GameStateAsset* state = nullptr;
    ScoreControl* score = nullptr;
};

TEST_F(ScoreTest, HitsAddTheirPointsOnlyWhilePlaying) {
    Hit(true); // before play: not counted
    EXPECT_EQ(Score(), 0);

    state->Value(GameState::Tutorial);
    EXPECT_EQ(score->perfectNoteCount->Value(), 0);
    state->Value(GameState::Play);
    Hit(true);
    Hit(true);
    Hit(false);
    EXPECT_EQ(Score(), 7);

    // Play again after a revive: each hit still counts once.
    state->Value(GameState::Revive);
    state->Value(GameState::Play);
    score->normalNoteScore->Value(2); // read at the moment of the hit
    Hit(false);
    EXPECT_EQ(Score(), 9);

    state->Value(GameState::End);
    Hit(true);
    EXPECT_EQ(Score(), 9);

    // The next run's pre-run screen starts from nothing.
    for (GameState pre : {GameState::Tutorial, GameState::FirstTime_Tutorial}) {
        state->Value(GameState::Play);
        Hit(true);
        state->Value(pre);
        EXPECT_EQ(Score(), 0);
        EXPECT_EQ(score->perfectNoteCount->Value(), 0);
        EXPECT_EQ(score->normalNoteCount->Value(), 0);
        Hit(false);
        EXPECT_EQ(Score(), 0);
    }

    // Disabled, the counter hears nothing.
    state->Value(GameState::Play);
    score->gameObject().SetActive(false);
    Hit(true);
    EXPECT_EQ(Score(), 0);
}

} // namespace
